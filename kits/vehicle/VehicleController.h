#pragma once
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class AudioSource;
class Rigidbody;
class WheelCollider;
}  // namespace sky

namespace sky::vehicle {

/// Base of the kit's drivable vehicles: a rigidbody on the same object pushed by wheel colliders.
/// Drivers (AI or player) call Move every frame; the engine sound follows the speed, and each
/// wheel's model follows its wheel collider's pose after the physics steps.
class VehicleController : public Component {
public:
    /// Top forward speed, units per second; the motor stops pushing beyond it.
    float maxSpeed = 25;
    /// Top speed backwards, units per second.
    float maxReverseSpeed = 6;
    /// Newton metres shared by the driven wheels at full throttle.
    float motorTorque = 2500;
    /// Newton metres on each wheel at full brake.
    float brakeTorque = 1500;
    /// Degrees the steered wheels turn at full lock.
    float maxSteerAngle = 30;
    /// Looping engine sound, played while the engine runs; may be empty.
    Ref<AudioSource> engineSound;
    /// Engine sound pitch standing still.
    float idlePitch = 0.8f;
    /// Engine sound pitch at top speed.
    float topPitch = 1.8f;

    /// Steer -1 (left) to 1 (right), throttle -1 (reverse) to 1 (forward), brake 0 to 1.
    virtual void Move(float steer, float throttle, float brake) = 0;
    /// Speed along the vehicle's forward axis (negative backwards), units per second.
    [[nodiscard]] float GetSpeed() const;
    /// Starts or stops the engine (its sound).
    void SetEngineOn(bool on);
    /// The engine runs (any status but EmptyOff).
    [[nodiscard]] bool IsEngineOn() const { return engineOn_; }
    /// The body the wheels push, or nullptr.
    [[nodiscard]] Rigidbody* GetRigidbody() const;

protected:
    void Awake() override;
    /// Derived controllers call this first from their own Start.
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Motor torque for `throttle` within the speed limits.
    [[nodiscard]] float DriveTorque(float throttle) const;
    /// Makes `visual` follow `wheel`'s pose, keeping the model's own rest turn; either may be empty.
    void LinkWheel(WheelCollider* wheel, Transform* visual);
    /// Wheel colliders of this vehicle's hierarchy.
    [[nodiscard]] std::vector<WheelCollider*> FindWheels() const;
    /// Where a wheel sits in the vehicle's own space.
    [[nodiscard]] glm::vec3 LocalMount(const WheelCollider& wheel) const;

private:
    struct WheelLink {
        Ref<WheelCollider> wheel;
        Ref<Transform> visual;
        glm::quat offset{1, 0, 0, 0};
    };

    Ref<Rigidbody> body_;
    std::vector<WheelLink> links_;
    bool engineOn_ = false;
};

}  // namespace sky::vehicle
