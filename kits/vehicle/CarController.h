#pragma once
#include <array>

#include "kits/vehicle/VehicleController.h"

namespace sky {
class AudioSource;
}

namespace sky::vehicle {

/// A four-wheeled car: the front wheels steer, the back wheels drive, all four brake. Wheel
/// colliders left empty are taken from the car's hierarchy by where they sit (front/back by the
/// car's +Z, right/left by its +X). A bad crash (a wall or a heavy body hit at `rollOverSpeed` or
/// more across the ground) tips the car over away from the hit.
class CarController final : public VehicleController {
public:
    /// Front right wheel model; it follows colliderFR's pose.
    Ref<Transform> wheelFR;
    /// Front left wheel model.
    Ref<Transform> wheelFL;
    /// Back right wheel model.
    Ref<Transform> wheelRR;
    /// Back left wheel model.
    Ref<Transform> wheelRL;
    /// Front right wheel collider (steered).
    Ref<WheelCollider> colliderFR;
    /// Front left wheel collider (steered).
    Ref<WheelCollider> colliderFL;
    /// Back right wheel collider (driven).
    Ref<WheelCollider> colliderRR;
    /// Back left wheel collider (driven).
    Ref<WheelCollider> colliderRL;
    /// Played by the vehicle-entry sequence as the door opens.
    Ref<AudioSource> openDoorSound;
    /// Played by the vehicle-entry sequence as the door shuts.
    Ref<AudioSource> closeDoorSound;
    /// Flat speed of a hit (relative, units per second) that rolls the car over; 0 never.
    float rollOverSpeed = 16;

    /// Steers the front wheels, drives the back ones, brakes all four; the brake beats the throttle.
    void Move(float steer, float throttle, float brake) override;
    /// The wheel models: front right, front left, back right, back left (entries may be null).
    [[nodiscard]] std::array<Transform*, 4> GetWheelTransforms() const;

    /// A bad crash tips the car over.
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    float steer_ = 0;
    /// The body's spin limit before this controller raised it for roll-overs.
    float bodySpinLimit_ = -1;
};

}  // namespace sky::vehicle
