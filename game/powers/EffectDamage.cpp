/*
 * Feeds two kinds of contact, an overlap query in Start and later trigger events, into one shared
 * routine that deals damage. Hit resolves a collider to a health, filters it and remembers it in
 * hit_. Because both paths share that list, a character with several colliders, or one caught by
 * the burst and then touched, is hurt once.
 */
#include "game/powers/EffectDamage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "kits/character/CharacterQueries.h"
#include "kits/character/HealthController.h"

namespace sky::game {

void EffectDamage::Validate(LoadContext& ctx) {
    if (damage < 0) ctx.FailAt("damage", "must be 0 or more");
    if (radius < 0) ctx.FailAt("radius", "must be 0 or more");
}

void EffectDamage::Start() {
    // Skips only the burst; with a radius of 0, contacts can still hurt.
    if (radius <= 0) return;
    const glm::vec3 centre = GetTransform().TransformPoint(offset);
    for (const Collider* c :
         Physics::OverlapSphere(centre, radius, Physics::kAllLayers, QueryTriggerInteraction::Ignore))
        Hit(*c);
}

void EffectDamage::OnTriggerEnter(Collider& other) {
    if (onContact && !other.IsTrigger()) Hit(other);
}

void EffectDamage::Hit(const Collider& other) {
    character::HealthController* health = character::CharacterQueries::HealthOf(other);
    if (!health || health->IsDead() || !health->GetGameObject().CompareTag(targetTag)) return;
    if (std::find(hit_.begin(), hit_.end(), health) != hit_.end()) return;
    // Listed before the damage is dealt, so a nested Hit on the same health would already be
    // turned away.
    hit_.emplace_back(health);
    health->TakeDamage(damage, nullptr, GetTransform().GetPosition());
}

SKY_REGISTER(EffectDamage, sky::Component) {
    type.Field("damage", &EffectDamage::damage)
        .Field("radius", &EffectDamage::radius)
        .Field("offset", &EffectDamage::offset)
        .Field("onContact", &EffectDamage::onContact)
        .Field("targetTag", &EffectDamage::targetTag);
}

}  // namespace sky::game
