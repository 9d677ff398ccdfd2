/*
 * Keeps a stamina pool between 0 and maxStamina. Spending lowers it at once and starts a delay;
 * Update first counts that delay down, then refills the pool a little each frame. Awake fills it
 * from the configured maximum, which Validate has checked to be above 0.
 */
#include "kits/character/StaminaController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"

namespace sky::character {

void StaminaController::Validate(LoadContext& ctx) {
    // The negated comparisons also reject NaN, and the first bad value ends the checks.
    if (!(maxStamina > 0))
        ctx.FailAt("maxStamina", fmt::format("{} must be above 0", maxStamina));
    else if (!(staminaRecovery >= 0))
        ctx.FailAt("staminaRecovery", fmt::format("{} must not be negative", staminaRecovery));
    else if (!(recoveryDelay >= 0))
        ctx.FailAt("recoveryDelay", fmt::format("{} must not be negative", recoveryDelay));
}

void StaminaController::Awake() {
    currentStamina_ = maxStamina;
}

void StaminaController::ChangeStamina(float amount) {
    if (!std::isfinite(amount) || amount == 0) return;
    currentStamina_ = std::clamp(currentStamina_ + amount, 0.f, maxStamina);
    // Spending restarts the delay even when the pool is already empty; a gain leaves it running.
    if (amount < 0) delayLeft_ = recoveryDelay;
}

void StaminaController::ResetStamina() {
    currentStamina_ = maxStamina;
    delayLeft_ = 0;
}

void StaminaController::Update() {
    const float dt = Time::DeltaTime();
    if (delayLeft_ > 0) {
        // The frame that uses up the delay regenerates nothing; refilling starts with the next
        // one.
        delayLeft_ -= dt;
        return;
    }
    if (currentStamina_ < maxStamina)
        currentStamina_ = std::min(maxStamina, currentStamina_ + staminaRecovery * dt);
}

SKY_REGISTER(StaminaController, sky::Component) {
    type.Field("maxStamina", &StaminaController::maxStamina)
        .Field("staminaRecovery", &StaminaController::staminaRecovery)
        .Field("recoveryDelay", &StaminaController::recoveryDelay)
        .ReadOnly("currentStamina", &StaminaController::GetCurrentStamina)
        .Op("ChangeStamina", &StaminaController::ChangeStamina)
        .Op("ResetStamina", &StaminaController::ResetStamina);
}

}  // namespace sky::character
