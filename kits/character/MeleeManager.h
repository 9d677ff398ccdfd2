#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/events/Event.h"
#include "engine/physics/Physics.h"

namespace sky::character {

/// One kind of melee attack.
struct MeleeAttack {
    /// Health taken from each target.
    int damage = 10;
    /// Seconds before the same attack can start again.
    float cooldown = 0.5f;
    /// Stamina spent per attack; an attack without enough stamina does not start.
    float staminaCost = 5;
    /// Animator trigger set when the attack starts (skipped when the animator lacks it).
    std::string trigger;
};

/// Bare-handed combat: Punch and Kick start an attack (animator trigger, stamina) and, at the
/// hit moment `hitDelay` later, a sphere in front of the character damages the health of every
/// other object it touches, once per target per attack.
class MeleeManager final : public Component {
public:
    /// Configured: the two attacks.
    MeleeAttack punch{10, 0.4f, 5, "Punch"};
    MeleeAttack kick{15, 0.6f, 8, "Kick"};
    /// Configured: seconds from the start of an attack to its hit (0: at once).
    float hitDelay = 0.2f;
    /// Configured: distance of the hit sphere's centre in front of the object.
    float hitRange = 1.2f;
    /// Configured: radius of the hit sphere.
    float hitRadius = 0.8f;
    /// Configured: height of the hit sphere's centre above the object's pivot.
    float hitHeight = 1;
    /// Configured: layers that can be hit.
    int hitLayers = Physics::kAllLayers;
    /// Invoked for every target damaged, with the target's object (the one carrying its health).
    Event<GameObject*> onHit;

    /// Starts a punch unless its cooldown runs, the character is dead, busy or out of stamina.
    void Punch();
    /// Starts a kick, under the same conditions.
    void Kick();
    /// True between the start of an attack and its hit.
    [[nodiscard]] bool IsAttacking() const { return pendingHits_ > 0; }

protected:
    /// Drops a pending hit.
    void OnDisable() override;

private:
    void Attack(const MeleeAttack& attack, double& readyAt);
    Routine HitLater(float delay, int damage);
    void Hit(int damage);

    double punchReadyAt_ = 0;
    double kickReadyAt_ = 0;
    int pendingHits_ = 0;
};

}  // namespace sky::character
