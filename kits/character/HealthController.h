#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"

namespace sky::character {

/// Health of a character (or anything that can be destroyed): damage, healing, death once.
/// Health starts full. Reaching zero kills; a dead object ignores damage and healing until
/// ResetHealth brings it back at full health. Optionally health comes back at a steady rate once
/// no damage has been taken for a while.
class HealthController final : public Component {
public:
    /// Configured: health when full, above zero.
    int maxHealth = 100;
    /// Configured: health regained per second while alive (0: none).
    float healthRecovery = 0;
    /// Configured: seconds after the latest damage before health comes back.
    float healthRecoveryDelay = 0;
    /// Invoked on every damage taken while alive, with this health's own object.
    Event<GameObject*> onReceiveDamage;
    /// Invoked once when health reaches zero, with this health's own object.
    Event<GameObject*> onDead;
    /// Invoked whenever the current health changes, with the new value.
    Event<int> onChangeHealth;

    /// Adds `amount` (negative: damage), clamped to 0..maxHealth; nothing while dead.
    void ChangeHealth(int amount);
    /// Takes `damage` points from `attacker` (may be null); negative damage is ignored. The blow
    /// counts as coming from the attacker's position.
    void TakeDamage(int damage, GameObject* attacker);
    /// TakeDamage dealt from the world point `from` (where a shot struck, say), for hit reactions.
    void TakeDamage(int damage, GameObject* attacker, const glm::vec3& from);
    /// TakeDamage without a known attacker, for scene bindings.
    void TakeDamage(int damage);
    /// Back to full health and alive again.
    void ResetHealth();

    [[nodiscard]] int GetCurrentHealth() const { return currentHealth_; }
    [[nodiscard]] int GetMaxHealth() const { return maxHealth; }
    [[nodiscard]] bool IsDead() const { return dead_; }
    /// Who dealt the latest damage, if known and still alive.
    [[nodiscard]] GameObject* GetLastAttacker() const { return lastAttacker_.Get(); }
    /// Where the latest damage came from, when known: writes it to `from` and answers true.
    bool GetLastDamageSource(glm::vec3& from) const;
    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Fills the health.
    void Awake() override;
    /// Counts the recovery delay down, then regenerates whole points.
    void Update() override;

private:
    void Damage(int damage, GameObject* attacker, const glm::vec3* from);
    /// ChangeHealth without touching the damage source.
    void Apply(int amount);

    int currentHealth_ = 100;
    bool dead_ = false;
    float recoveryDelayLeft_ = 0;
    // Fractions of a point regained so far; health itself stays whole.
    float recovered_ = 0;
    Ref<GameObject> lastAttacker_;
    glm::vec3 lastSource_{0};
    bool hasSource_ = false;
};

}  // namespace sky::character
