#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"

namespace sky::character {

/// Health of a character (or anything that can be destroyed): damage, healing, death once.
/// Health starts full. Reaching zero kills; a dead object ignores damage and healing until
/// ResetHealth brings it back at full health.
class HealthController final : public Component {
public:
    /// Configured: health when full, above zero.
    int maxHealth = 100;
    /// Invoked on every damage taken while alive, with this health's own object.
    Event<GameObject*> onReceiveDamage;
    /// Invoked once when health reaches zero, with this health's own object.
    Event<GameObject*> onDead;
    /// Invoked whenever the current health changes, with the new value.
    Event<int> onChangeHealth;

    /// Adds `amount` (negative: damage), clamped to 0..maxHealth; nothing while dead.
    void ChangeHealth(int amount);
    /// Takes `damage` points from `attacker` (may be null); negative damage is ignored.
    void TakeDamage(int damage, GameObject* attacker);
    /// TakeDamage without a known attacker, for scene bindings.
    void TakeDamage(int damage);
    /// Back to full health and alive again.
    void ResetHealth();

    [[nodiscard]] int GetCurrentHealth() const { return currentHealth_; }
    [[nodiscard]] int GetMaxHealth() const { return maxHealth; }
    [[nodiscard]] bool IsDead() const { return dead_; }
    /// Who dealt the latest damage, if known and still alive.
    [[nodiscard]] GameObject* GetLastAttacker() const { return lastAttacker_.Get(); }

protected:
    /// Checks maxHealth and fills the health.
    void Awake() override;

private:
    int currentHealth_ = 100;
    bool dead_ = false;
    Ref<GameObject> lastAttacker_;
};

}  // namespace sky::character
