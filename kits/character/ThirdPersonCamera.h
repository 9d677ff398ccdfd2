#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace sky::character {

/// Orbit camera behind a target, placed on the main camera's object: mouse look ("Mouse X" /
/// "Mouse Y") turns it around the target, `offset` shifts the look point sideways and up, and a
/// ray from the look point keeps walls from coming between the camera and the target. It moves
/// its own object in LateUpdate, and stands aside while another driver on the same object
/// reports a reflected `driving` field as true (the virtual camera brain).
class ThirdPersonCamera final : public Component {
public:
    /// Configured: what the camera follows.
    Ref<Transform> target;
    /// Configured: x sideways, y height of the look point above the target's pivot.
    glm::vec2 offset{0, 1.6f};
    /// Configured: distance from the look point when nothing is in the way.
    float distance = 3.5f;
    /// Configured: closest the camera comes to the look point behind an obstacle.
    float minDistance = 0.5f;
    /// Configured: degrees per unit of the mouse axes.
    float xMouseSensitivity = 3;
    float yMouseSensitivity = 3;
    /// Configured: pitch limits, degrees (positive looks down on the target).
    float yMinLimit = -40;
    float yMaxLimit = 70;
    /// Configured: layers that block the view.
    int cullingLayers = Physics::kDefaultRaycastLayers;
    /// Configured: gap kept between the camera and an obstacle.
    float clipMargin = 0.2f;
    /// Mouse look (and AddLookInput) does nothing; following goes on.
    bool lockCamera = false;

    /// Turns the view by degrees (x yaw, y pitch), as a touch drag does; ignored while locked.
    void AddLookInput(const glm::vec2& degrees);
    /// Sets lockCamera, for scene bindings.
    void SetLockCamera(bool locked) { lockCamera = locked; }
    [[nodiscard]] float GetYaw() const { return yaw_; }
    [[nodiscard]] float GetPitch() const { return pitch_; }
    /// Distance from the look point after the obstacle test of the last frame.
    [[nodiscard]] float GetCurrentDistance() const { return currentDistance_; }

protected:
    void LateUpdate() override;

private:
    [[nodiscard]] bool AnotherDriverActive() const;

    float yaw_ = 0;
    float pitch_ = 10;
    float currentDistance_ = 0;
    bool aimed_ = false;  // yaw taken from the target once
};

}  // namespace sky::character
