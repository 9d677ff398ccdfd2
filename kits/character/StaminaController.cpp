#include "kits/character/StaminaController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Register.h"

namespace sky::character {

void StaminaController::Awake() {
    if (!(maxStamina > 0) || !std::isfinite(maxStamina)) {
        Log::Error("{}: StaminaController.maxStamina must be above 0 (got {}); using 100",
                   GetGameObject().GetPath(), maxStamina);
        maxStamina = 100;
    }
    if (!(staminaRecovery >= 0)) {
        Log::Error("{}: StaminaController.staminaRecovery must not be negative (got {}); using 0",
                   GetGameObject().GetPath(), staminaRecovery);
        staminaRecovery = 0;
    }
    currentStamina_ = maxStamina;
}

void StaminaController::ChangeStamina(float amount) {
    if (!std::isfinite(amount) || amount == 0) return;
    currentStamina_ = std::clamp(currentStamina_ + amount, 0.f, maxStamina);
    if (amount < 0) delayLeft_ = recoveryDelay;
}

void StaminaController::ResetStamina() {
    currentStamina_ = maxStamina;
    delayLeft_ = 0;
}

void StaminaController::Update() {
    const float dt = Time::DeltaTime();
    if (delayLeft_ > 0) {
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
