#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsQueries.h"

namespace sky {

class Collider;
class Rigidbody;
struct BodyRecord;

/// Spring of a wheel's suspension.
struct SuspensionSpring {
    /// Newtons per unit of compression.
    float spring = 35000;
    /// Newtons per unit per second of compression speed.
    float damper = 4500;
    /// Rest point of the spring along the travel: 0 fully extended, 1 fully compressed.
    float targetPosition = 0.5f;
};

/// Where a wheel touches the ground.
struct WheelHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};
    /// Suspension force pressing the wheel on the ground, newtons.
    float force = 0;
    Collider* collider = nullptr;
};

/// A ray-cast wheel on a car: each physics step a ray from the wheel's mount point finds the
/// ground, and the suspension, the drive, the brake and the tyre grip push the rigidbody on the
/// object or a parent. The wheel has no volume of its own. +Z of its transform is forward, +Y up.
class WheelCollider final : public Component {
public:
    ~WheelCollider() override;

    /// Configured: mount point in the object's local space (the top of the suspension travel).
    glm::vec3 center{0};
    /// Configured: units.
    float radius = 0.5f;
    /// Configured: kilograms (spin inertia while in the air).
    float mass = 20;
    /// Configured: length of the suspension travel, units.
    float suspensionDistance = 0.3f;
    /// Configured.
    SuspensionSpring suspensionSpring;
    /// Configured: grip along the rolling direction, as a friction coefficient.
    float forwardFriction = 1;
    /// Configured: grip across the rolling direction, as a friction coefficient.
    float sidewaysFriction = 1;
    /// Newton metres driving the wheel forward (negative backwards).
    float motorTorque = 0;
    /// Newton metres holding the wheel still, zero or more.
    float brakeTorque = 0;
    /// Degrees about the wheel's up axis, positive to the right.
    float steerAngle = 0;

    /// True when the wheel touched the ground in the last step.
    [[nodiscard]] bool IsGrounded() const { return grounded_; }
    /// Revolutions per minute, positive rolling forward.
    [[nodiscard]] float GetRpm() const;
    /// The ground contact of the last step; false in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// World position and rotation of the wheel (suspension travel, steering and spin), for its model.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    /// GetWorldPose in the space of the wheel object's parent, for a model beside it under that
    /// parent; exact while the parent's world scale is 1 (a car's root), and cheaper than going
    /// through the world.
    void GetParentPose(glm::vec3& position, glm::quat& rotation) const;
    /// The body the wheel pushes, or nullptr.
    [[nodiscard]] Rigidbody* GetAttachedRigidbody() const;
    /// Where the physics world keeps the wheel's record (empty before it first joins one).
    [[nodiscard]] const PhysicsLink& GetPhysicsLink() const { return link_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The world steps the wheels, each through Simulate.
    friend class PhysicsWorld;

    /// The ray this step looks for the ground along, from the mount down, or false when the
    /// wheel looks for none (no body to push, a kinematic one, or one out of the world).
    bool GetGroundRay(const BodyRecord* body, PhysicsQueries::WheelRay& ray) const;
    /// One step of the wheel: pushes `body` (the record of the body it pushes, or nullptr) off
    /// `ground`, what its ground ray met (nullptr, or a hit without collider, in the air).
    /// `groundedOnBody` is how many wheels of the body touched the ground in the last step (at
    /// least 1), which share the grip.
    void Simulate(const RaycastHit* ground, const BodyRecord* body, float dt, int groundedOnBody);

    PhysicsLink link_;
    bool grounded_ = false;
    float extension_ = 0;    // distance from the mount point down to the wheel centre
    float compression_ = 0;  // suspension compression of the last step
    float spinSpeed_ = 0;    // radians per second
    float spinAngle_ = 0;    // radians
    glm::vec3 hitPoint_{0};
    glm::vec3 hitNormal_{0};
    float hitForce_ = 0;
    Ref<Collider> hitCollider_;
};

}  // namespace sky
