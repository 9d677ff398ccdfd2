#include "game/characters/ProjectileImpact.h"

#include <glm/geometric.hpp>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/ProjectilePool.h"
#include "kits/character/CharacterQueries.h"
#include "kits/character/HealthController.h"

namespace sky::game {
namespace {

/// How far back along its flight a shot counts as coming from.
constexpr float kSourceBacktrack = 2;

}  // namespace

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
    if (impactEffect) impactEffect->Instantiate(GetTransform().GetPosition(), glm::quat(1, 0, 0, 0));
    character::HealthController* health = character::CharacterQueries::HealthOf(other);
    if (!health || !health->GetGameObject().CompareTag(targetTag)) return;
    // The shot came from back along its flight: a step behind where it struck (it may have sunk
    // into the target within its last physics step).
    glm::vec3 from = GetTransform().GetPosition();
    if (const Rigidbody* body = GetComponent<Rigidbody>()) {
        const glm::vec3 v = body->GetVelocity();
        if (glm::dot(v, v) > 1e-6f) from -= glm::normalize(v) * kSourceBacktrack;
    }
    health->TakeDamage(damage, nullptr, from);
}

SKY_REGISTER(ProjectileImpact, sky::Component) {
    type.Field("damage", &ProjectileImpact::damage)
        .Field("targetTag", &ProjectileImpact::targetTag)
        .Field("ownerTag", &ProjectileImpact::ownerTag)
        .Field("lifeTime", &ProjectileImpact::lifeTime)
        .Field("impactEffect", &ProjectileImpact::impactEffect);
}

}  // namespace sky::game
