#pragma once
#include "engine/core/Component.h"

namespace sky::character {

/// Stamina of a character: running, jumping and attacking spend it; it comes back at a steady
/// rate once nothing has been spent for a while. Stamina starts full.
class StaminaController final : public Component {
public:
    /// Configured: stamina when full, above zero.
    float maxStamina = 100;
    /// Configured: stamina regained per second.
    float staminaRecovery = 20;
    /// Configured: seconds after the last spending before stamina comes back.
    float recoveryDelay = 1;

    /// Adds `amount` (negative: spending), clamped to 0..maxStamina; spending restarts the delay.
    void ChangeStamina(float amount);
    /// Back to full stamina.
    void ResetStamina();
    /// True when at least `cost` is left (any cost of 0 or less always fits).
    [[nodiscard]] bool HasStamina(float cost) const { return cost <= 0 || currentStamina_ >= cost; }

    [[nodiscard]] float GetCurrentStamina() const { return currentStamina_; }
    [[nodiscard]] float GetMaxStamina() const { return maxStamina; }
    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Fills the stamina.
    void Awake() override;
    /// Counts the delay down, then regenerates.
    void Update() override;

private:
    float currentStamina_ = 100;
    float delayLeft_ = 0;
};

}  // namespace sky::character
