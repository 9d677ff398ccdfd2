#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Transform;
}

namespace sky::character {

/// Turns the head toward a target within yaw and pitch limits, relative to the character's
/// body, easing back to the head's resting pose when there is nothing to look at or the target
/// is outside the limits. Without its own target it looks at the LockOn target of its object.
/// An IK look-at of the animator on its object (weight above 0) takes precedence: the head is
/// left to it, and tracking resumes from rest when its weight is back to 0.
class HeadTrack final : public Component {
public:
    /// Configured: the head bone (a descendant of this object).
    Ref<Transform> head;
    /// Configured: what to look at; may be empty.
    Ref<Transform> target;
    /// Configured: how far the head turns sideways and up or down, degrees.
    float maxYaw = 70;
    float maxPitch = 40;
    /// Configured: degrees per second the head turns.
    float turnSpeed = 360;

    /// Looks at this object from now on (null: stop).
    void SetTarget(GameObject* lookAt);
    /// True while the head turns toward a target inside the limits.
    [[nodiscard]] bool IsTracking() const { return tracking_; }
    /// True while the animator's IK look-at holds the head (tracking stands aside).
    [[nodiscard]] bool IsHeldByIK() const;

protected:
    void Start() override;
    void LateUpdate() override;
    /// Puts the head back in its resting pose.
    void OnDisable() override;

private:
    [[nodiscard]] const Transform* CurrentTarget() const;

    glm::quat restLocal_{1, 0, 0, 0};
    glm::quat offset_{1, 0, 0, 0};  // current turn of the head relative to its rest, in body axes
    bool started_ = false;
    bool tracking_ = false;
};

}  // namespace sky::character
