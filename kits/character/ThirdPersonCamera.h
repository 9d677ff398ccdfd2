#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace sky::character {

/// Orbit camera behind a target, placed on the main camera's object: mouse look ("Mouse X" /
/// "Mouse Y") turns it around the target, `offset` shifts the look point sideways and up. It moves
/// its own object in LateUpdate, and stands aside while another driver on the same object
/// reports a reflected `driving` field as true (the virtual camera brain).
///
/// Keeping the view clear: a ray (or, with `collisionRadius`, a sphere) cast from the target's look
/// point to where the camera wants to be pulls it in before anything of `cullingLayers` in
/// between; things of `avoidLayers` (cars, people) only pull it in when it would otherwise sit
/// inside one. Following: the look point trails the target, critically damped over
/// `followSmoothTime`; the camera comes back out after an obstacle, and backs off by up to
/// `runDistance` while the target moves at `runSpeed`, over `distanceSmoothTime` (pulling in is
/// immediate). A target that jumps far in one frame (a respawn) is met with a cut.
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
    /// Configured: radius of the sphere cast toward the camera's place; 0 casts a ray.
    float collisionRadius = 0;
    /// Configured: layers of things the camera must never sit inside (but may look past).
    int avoidLayers = 0;
    /// Configured: seconds the look point takes to catch up with the target (0: rigid).
    float followSmoothTime = 0;
    /// Configured: seconds the distance takes to grow back after an obstacle or a change of pace.
    float distanceSmoothTime = 0;
    /// Configured: extra distance while the target runs.
    float runDistance = 0;
    /// Configured: target speed (units per second) that earns the whole runDistance; from half
    /// of it the camera starts backing off.
    float runSpeed = 8;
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
    /// The distance the camera aims for now, before obstacles (distance plus the running share).
    [[nodiscard]] float GetWantedDistance() const { return wantedDistance_; }

protected:
    /// Reports negative sizes and times among the configured values and uses 0 for them.
    void Awake() override;
    void LateUpdate() override;

private:
    [[nodiscard]] bool AnotherDriverActive() const;
    /// How far from `pivot` along `direction` the camera may go, at most `length`, before `layers`.
    [[nodiscard]] float ClearDistance(const glm::vec3& pivot, const glm::vec3& direction, float length,
                                      int layers) const;
    /// True when a camera at `position` would be inside something of avoidLayers.
    [[nodiscard]] bool InsideAvoided(const glm::vec3& position) const;
    /// Starts following afresh from the target's pose now (first frame, after a cut).
    void Snap(const glm::vec3& pivot);

    float yaw_ = 0;
    float pitch_ = 10;
    float currentDistance_ = 0;
    float wantedDistance_ = 0;
    bool aimed_ = false;  // yaw taken from the target once
    bool following_ = false;  // the smoothed state below is from the last frame
    glm::vec3 pivot_{0};
    glm::vec3 pivotVelocity_{0};
    glm::vec3 lastTarget_{0};
    float smoothDistance_ = 0;
    float distanceVelocity_ = 0;
};

}  // namespace sky::character
