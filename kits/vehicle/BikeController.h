#pragma once
#include <glm/gtc/quaternion.hpp>

#include "kits/vehicle/VehicleController.h"

namespace sky::vehicle {

/// A motorbike: the front wheel steers, the back wheel drives, both brake. Two wheels cannot
/// stand alone, so every physics step a stabilising torque rights the bike about its forward
/// axis, leaning it into turns. Wheel colliders left empty are taken from the bike's hierarchy
/// (front/back by the bike's +Z).
class BikeController final : public VehicleController {
public:
    /// Front wheel model; it follows colliderFront's pose.
    Ref<Transform> wheelFront;
    /// Back wheel model.
    Ref<Transform> wheelBack;
    /// Front wheel collider (steered).
    Ref<WheelCollider> colliderFront;
    /// Back wheel collider (driven).
    Ref<WheelCollider> colliderBack;
    /// Configured, may be empty: the forks, bars and lamp; they turn with the front wheel's steer
    /// angle about their own up axis (the steering head's).
    Ref<Transform> steering;
    /// Degrees of lean at full lock and top speed.
    float leanAngle = 25;
    /// Righting strength: roll acceleration per radian off upright (1/s^2).
    float balanceStrength = 60;
    /// Damping of the roll rate (1/s).
    float balanceDamping = 12;

    /// Steers the front wheel, drives the back one, brakes both; the brake beats the throttle.
    void Move(float steer, float throttle, float brake) override;

protected:
    void Start() override;
    void FixedUpdate() override;

    /// Turns the steering assembly with the front wheel.
    void Update() override;

private:
    float steer_ = 0;
    glm::quat steeringRest_{1, 0, 0, 0};
    bool started_ = false;
};

}  // namespace sky::vehicle
