#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace sky {
class AudioSource;
class Collider;
class Rigidbody;
class WheelCollider;
}  // namespace sky

namespace sky::vehicle {

/// Base of the kit's drivable vehicles: a rigidbody on the same object pushed by wheel colliders.
/// Drivers (AI or player) call Move every frame; the engine sound follows the speed, and each
/// wheel's model follows its wheel collider's pose after the physics steps. Far from anyone who
/// could see it, a vehicle may drive as a dummy instead: its body kinematic, its wheels and
/// trigger volumes resting, its wheel models left where they were, moved by MoveDummy along the
/// ground it stood on.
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

    /// Starts driving as a dummy at the current speed; false (nothing changes) unless the body is
    /// dynamic, free, upright and steady, with every wheel on the ground.
    bool BeginDummy();
    /// A dummy becomes a full vehicle again at once: dynamic, moving as the dummy moved.
    void EndDummy();
    /// True while driven as a dummy.
    [[nodiscard]] bool IsDummy() const { return dummy_.on; }
    /// One frame of a dummy: its speed goes toward `wantedSpeed` within the vehicle's acceleration
    /// and braking, its heading turns by `steer` (-1 left to 1 right) over its wheelbase, and it
    /// stays on its ground; `probeGround` looks for the ground under it again (a dummy that finds
    /// none becomes a full vehicle).
    void MoveDummy(float steer, float wantedSpeed, float dt, bool probeGround);
    /// Acceleration at full throttle on level ground (motor and tyre grip), units per second squared.
    [[nodiscard]] float GetDriveAcceleration() const;
    /// Deceleration at full brake on level ground (brakes and tyre grip), units per second squared.
    [[nodiscard]] float GetBrakeDeceleration() const;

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
        /// Switched off for a dummy, to be switched on again when it turns full.
        bool rested = false;
    };

    /// How a dummy moves: along a ground plane at a height, turned from that plane's frame.
    struct Dummy {
        bool on = false;
        float speed = 0;
        float yaw = 0;      // heading about the world's up axis, radians
        float yawRate = 0;  // radians per second
        float height = 0;   // of the object's origin over the ground plane
        float wheelbase = 1;
        float acceleration = 0;  // GetDriveAcceleration and GetBrakeDeceleration as it began
        float deceleration = 0;
        glm::vec3 groundPoint{0};
        glm::vec3 groundNormal{0, 1, 0};
        glm::quat tilt{1, 0, 0, 0};  // the body's turn within the ground's frame
    };

    void PlaceWheelModels();
    /// Casts for the ground a dummy drives on: false when nothing is there; `ground` is left
    /// without a collider when what is there is no usable ground (a body, a wall, this vehicle).
    [[nodiscard]] bool FindGround(const glm::vec3& origin, const glm::vec3& down, float reach,
                                  RaycastHit& ground);
    [[nodiscard]] float WheelRadius() const;
    /// Most the tyres push along the road per unit of mass on level ground (friction times gravity).
    [[nodiscard]] float TyreGrip() const;

    Ref<Rigidbody> body_;
    std::vector<WheelLink> links_;
    bool engineOn_ = false;
    Dummy dummy_;
    /// Game time a dummy turned full at: its wheel models wait until the wheels have met the
    /// ground again (below 0: not waiting).
    double wokeAt_ = -1;
    std::vector<RaycastHit> probeHits_;
    /// Trigger volumes of the vehicle switched off while it drives as a dummy.
    std::vector<Ref<Collider>> restedTriggers_;
};

}  // namespace sky::vehicle
