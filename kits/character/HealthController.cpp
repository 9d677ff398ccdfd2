/*
 * Keeps whole-number health between 0 and maxHealth and reports changes through events. Damage and
 * healing meet in Apply, which clamps, then raises onReceiveDamage, onChangeHealth and onDead in
 * that order, each only if it is due. The TakeDamage overloads go through Damage, which notes
 * attacker and source first, while Update heals through ChangeHealth. Once dead_ is set, Apply
 * does nothing until ResetHealth or Awake clears it.
 */
#include "kits/character/HealthController.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"

namespace sky::character {

void HealthController::Validate(LoadContext& ctx) {
    // Only the first bad value is reported. A maxHealth above 0 also keeps the range given to
    // std::clamp in Apply valid.
    if (maxHealth <= 0)
        ctx.FailAt("maxHealth", fmt::format("{} must be above 0", maxHealth));
    else if (healthRecovery < 0)
        ctx.FailAt("healthRecovery", fmt::format("{} cannot be negative", healthRecovery));
    else if (healthRecoveryDelay < 0)
        ctx.FailAt("healthRecoveryDelay", fmt::format("{} cannot be negative", healthRecoveryDelay));
}

void HealthController::Awake() {
    currentHealth_ = maxHealth;
    dead_ = false;
}

void HealthController::Update() {
    if (healthRecovery <= 0 || dead_) return;
    // The frame that uses up the delay still heals nothing; recovery begins with the next one.
    if (recoveryDelayLeft_ > 0) {
        recoveryDelayLeft_ -= Time::DeltaTime();
        return;
    }
    if (currentHealth_ >= maxHealth) {
        recovered_ = 0;
        return;
    }
    // At 5 per second and 0.016 s a frame, each frame adds 0.08: the 13th brings 1.04, so one
    // point is given and 0.04 carried over.
    recovered_ += healthRecovery * Time::DeltaTime();
    if (recovered_ < 1) return;
    const int points = static_cast<int>(recovered_);
    recovered_ -= static_cast<float>(points);
    ChangeHealth(points);
}

void HealthController::ChangeHealth(int amount) {
    // A change made directly comes from nowhere in particular.
    if (amount < 0) hasSource_ = false;
    Apply(amount);
}

void HealthController::Apply(int amount) {
    if (dead_ || amount == 0) return;
    const int before = currentHealth_;
    currentHealth_ = std::clamp(currentHealth_ + amount, 0, maxHealth);
    GameObject* self = &GetGameObject();
    if (amount < 0) {
        recoveryDelayLeft_ = healthRecoveryDelay;
        recovered_ = 0;
        onReceiveDamage.Invoke(self);
    }
    if (currentHealth_ != before) onChangeHealth.Invoke(currentHealth_);
    // Handlers above may have healed or reset; die only if still at zero and not yet dead.
    if (currentHealth_ == 0 && !dead_) {
        // Set before the event, so listeners find IsDead true and further damage from them is
        // ignored.
        dead_ = true;
        onDead.Invoke(self);
    }
}

void HealthController::TakeDamage(int damage, GameObject* attacker) {
    if (attacker)
        TakeDamage(damage, attacker, attacker->GetTransform().GetPosition());
    else
        Damage(damage, nullptr, nullptr);
}

void HealthController::TakeDamage(int damage, GameObject* attacker, const glm::vec3& from) {
    Damage(damage, attacker, &from);
}

void HealthController::Damage(int damage, GameObject* attacker, const glm::vec3* from) {
    if (dead_ || damage <= 0) return;
    // Noted before Apply so that onReceiveDamage and onDead handlers can ask where this very blow
    // came from. A blow refused above leaves the earlier record alone.
    lastAttacker_ = attacker;
    hasSource_ = from != nullptr;
    if (from) lastSource_ = *from;
    Apply(-damage);
}

bool HealthController::GetLastDamageSource(glm::vec3& from) const {
    // Without a known source `from` keeps the caller's value.
    if (hasSource_) from = lastSource_;
    return hasSource_;
}

void HealthController::TakeDamage(int damage) {
    Damage(damage, nullptr, nullptr);
}

void HealthController::ResetHealth() {
    const bool changed = dead_ || currentHealth_ != maxHealth;
    // Both values are set before the event, so handlers see a living object at full health.
    dead_ = false;
    currentHealth_ = maxHealth;
    if (changed) onChangeHealth.Invoke(currentHealth_);
}

// TakeDamage is overloaded, so the cast is needed to pick the version that takes only an int.
SKY_REGISTER(HealthController, sky::Component) {
    type.Field("maxHealth", &HealthController::maxHealth)
        .Field("healthRecovery", &HealthController::healthRecovery)
        .Field("healthRecoveryDelay", &HealthController::healthRecoveryDelay)
        .Field("onReceiveDamage", &HealthController::onReceiveDamage)
        .Field("onDead", &HealthController::onDead)
        .Field("onChangeHealth", &HealthController::onChangeHealth)
        .ReadOnly("currentHealth", &HealthController::GetCurrentHealth)
        .ReadOnly("isDead", &HealthController::IsDead)
        .Op("ChangeHealth", &HealthController::ChangeHealth)
        .Op("TakeDamage", static_cast<void (HealthController::*)(int)>(&HealthController::TakeDamage))
        .Op("ResetHealth", &HealthController::ResetHealth);
}

}  // namespace sky::character
