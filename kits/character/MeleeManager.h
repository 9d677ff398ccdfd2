#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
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
///
/// Aim: with a LockOn on the object, an attack goes for its locked target when that is within
/// `assistRange`, else for the nearest target in front (LockOn::FindTargetInFront within
/// `assistRange` and `assistAngle`): the character lunges toward it when it stands beyond the
/// fist (through the ThirdPersonController's Push), turns to it, and the hit sphere is held at its
/// height, so a blow thrown roughly at an enemy lands, a hovering one included.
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
    /// Configured: how far (level distance) an attack looks for a target to aim at; 0 never aims.
    float assistRange = 3;
    /// Configured: degrees either side of the facing in which a target counts as in front.
    float assistAngle = 70;
    /// Configured: how far the hit sphere may be raised or lowered to meet the target's middle.
    float assistReach = 0.8f;
    /// Invoked for every target damaged, with the target's object (the one carrying its health).
    Event<GameObject*> onHit;

    /// Starts a punch unless its cooldown runs, the character is dead, busy or out of stamina.
    void Punch();
    /// Starts a kick, under the same conditions.
    void Kick();
    /// True between the start of an attack and its hit.
    [[nodiscard]] bool IsAttacking() const { return pendingHits_ > 0; }
    /// What the attack under way aims at, or null (none under way, or nothing to aim at).
    [[nodiscard]] GameObject* GetAimTarget() const { return IsAttacking() ? aimTarget_.Get() : nullptr; }

protected:
    /// Drops a pending hit.
    void OnDisable() override;

private:
    void Attack(const MeleeAttack& attack, double& readyAt);
    Routine HitLater(float delay, int damage);
    void Hit(int damage);
    /// The target this attack should aim at, by the rules above.
    [[nodiscard]] GameObject* ChooseAimTarget() const;
    /// Closes the gap to the aim target, if any, when the fist would fall short of it.
    void LungeAtAim();

    Ref<GameObject> aimTarget_;
    double punchReadyAt_ = 0;
    double kickReadyAt_ = 0;
    int pendingHits_ = 0;
};

}  // namespace sky::character
