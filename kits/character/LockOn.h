#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::character {

/// Target lock: while on, keeps the nearest living object with the target tag within range as
/// the target (the ThirdPersonController faces it and HeadTrack looks at it), and picks a new one
/// when the target dies, leaves or goes out of range. Disabling the component drops the target.
class LockOn final : public Component {
public:
    /// Configured: tag of lockable objects.
    std::string targetTag = "Enemy";
    /// Configured: how far a target may be.
    float range = 15;

    /// Switches the lock on or off.
    void SetLockOn(bool on);
    void ToggleLockOn() { SetLockOn(!lockedOn_); }
    [[nodiscard]] bool IsLockedOn() const { return lockedOn_; }
    /// The current target, or null.
    [[nodiscard]] GameObject* GetTarget() const { return target_.Get(); }
    /// The nearest living object with the target tag whose level distance is at most
    /// `maxDistance` and whose direction lies within `maxAngle` degrees of the character's facing
    /// (either side), whether or not the lock is on; null when there is none. Melee aims with it.
    [[nodiscard]] GameObject* FindTargetInFront(float maxDistance, float maxAngle) const;

protected:
    void Update() override;
    void OnDisable() override;

private:
    /// Alive, active, tagged, not ourselves: could be locked on at any distance.
    [[nodiscard]] bool IsLockable(const GameObject& candidate) const;
    [[nodiscard]] bool IsValidTarget(const GameObject& candidate) const;
    void SetTarget(GameObject* target);

    bool lockedOn_ = false;
    Ref<GameObject> target_;
};

}  // namespace sky::character
