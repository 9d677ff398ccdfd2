#include "game/characters/ProjectileImpact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/core/Register.h"
#include "game/characters/ProjectilePool.h"
#include "kits/character/CharacterQueries.h"
#include "kits/character/HealthController.h"

namespace sky::game {

void ProjectileImpact::OnEnable() {
    spent_ = false;
    timeLeft_ = lifeTime;
}

void ProjectileImpact::LateUpdate() {
    timeLeft_ -= Time::DeltaTime();
    if (spent_ || timeLeft_ <= 0) ProjectilePool::Release(GetGameObject(), pool);
}

void ProjectileImpact::OnTriggerEnter(Collider& other) {
    Hit(other);
}

void ProjectileImpact::OnCollisionEnter(const Collision& collision) {
    if (collision.collider) Hit(*collision.collider);
}

void ProjectileImpact::Hit(Collider& other) {
    // Detector spheres, pickups and other projectiles are passed through.
    if (spent_ || other.IsTrigger()) return;
    if (!ownerTag.empty() &&
        (other.CompareTag(ownerTag) || other.GetTransform().GetRoot().GetGameObject().CompareTag(ownerTag)))
        return;
    spent_ = true;
    if (character::HealthController* health = character::CharacterQueries::HealthOf(other))
        if (health->GetGameObject().CompareTag(targetTag)) health->TakeDamage(damage, nullptr);
}

SKY_REGISTER(ProjectileImpact, sky::Component) {
    type.Field("damage", &ProjectileImpact::damage)
        .Field("targetTag", &ProjectileImpact::targetTag)
        .Field("ownerTag", &ProjectileImpact::ownerTag)
        .Field("lifeTime", &ProjectileImpact::lifeTime);
}

}  // namespace sky::game
