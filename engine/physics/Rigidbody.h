#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/physics/PhysicsHandle.h"

namespace sky {

struct BodyRecord;

/// How AddForce and AddTorque treat their vector.
enum class ForceMode {
    /// A force (newtons) acting over the next physics step: v += F * dt / m.
    Force = 0,
    /// An acceleration over the next step, whatever the mass: v += a * dt.
    Acceleration = 1,
    /// An instant impulse (newton seconds): v += J / m.
    Impulse = 2,
    /// An instant change of velocity, whatever the mass: v += dv.
    VelocityChange = 3,
};
SKY_ENUM_RANGE(ForceMode, Force, VelocityChange)

/// Axes a rigidbody may not move along or turn about (world axes); flags, stored as an int.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
SKY_ENUM_FLAGS(RigidbodyConstraints, 126)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
/// True when every flag of `flags` is set in `set`.
constexpr bool HasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) == flags;
}

/// Moves its object (and the colliders on it and its children) by physics. A dynamic body drives
/// its transform after each step; a kinematic one follows its transform (or MovePosition) and
/// pushes dynamic bodies without being pushed. The configured fields may be written at any time;
/// changes reach the simulation before the next step or the next call on the body.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Configured: kilograms, above zero.
    float mass = 1;
    /// Configured: linear damping per second (0 none).
    float drag = 0;
    /// Configured: angular damping per second.
    float angularDrag = 0.05f;
    /// Configured: whether the world's gravity acts on the body.
    bool useGravity = true;
    /// Configured: moved by its transform only; forces and contacts do not move it.
    bool isKinematic = false;
    /// Configured: frozen axes.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// Configured: stiffness of this body's contacts, newtons per metre of overlap; 0 keeps them
    /// rigid. A soft body gives way to what runs into it instead of stopping it dead, as a
    /// kinematic figure stops a car that hits it.
    float contactStiffness = 0;
    /// Configured: fastest spin, radians per second; a step never turns the body faster, so a
    /// hard twist tumbles it instead of spinning it through the ground. Below 0: no limit.
    float maxAngularVelocity = 7;

    /// World linear velocity, units per second.
    [[nodiscard]] glm::vec3 GetVelocity() const;
    /// Sets the linear velocity (frozen axes stay still; ignored for a kinematic body).
    void SetVelocity(const glm::vec3& velocity);
    /// World angular velocity, radians per second.
    [[nodiscard]] glm::vec3 GetAngularVelocity() const;
    /// Sets the angular velocity (frozen axes stay still; ignored for a kinematic body).
    void SetAngularVelocity(const glm::vec3& velocity);

    /// Pushes the body through its centre; see ForceMode. Kinematic bodies ignore it.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// AddForce with the vector in the body's local axes.
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes the body at a world point, which also turns it.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    /// Turns the body about a world axis (newton metres for Force).
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// AddTorque with the vector in the body's local axes.
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Moves the body to `position` during the next step (smoothly for a kinematic body, pushing
    /// what is in the way; at once for a dynamic body, keeping its velocity).
    void MovePosition(const glm::vec3& position);
    /// Turns the body to `rotation` during the next step, like MovePosition.
    void MoveRotation(const glm::quat& rotation);

    /// Position of the body in the simulation (the transform's after each step).
    [[nodiscard]] glm::vec3 GetPosition() const;
    /// Rotation of the body in the simulation.
    [[nodiscard]] glm::quat GetRotation() const;
    /// Velocity of the body at a world point, including its spin.
    [[nodiscard]] glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    /// True while the simulation has put the body to rest.
    [[nodiscard]] bool IsSleeping() const;
    /// Wakes a resting body.
    void WakeUp();
    /// Puts the body to rest until something touches or pushes it.
    void Sleep();
    /// True while the body takes part in the physics world.
    [[nodiscard]] bool IsInWorld() const;
    /// Where the physics world keeps the body's record (empty before it first joins one).
    [[nodiscard]] const PhysicsLink& GetPhysicsLink() const { return link_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] BodyRecord* Record() const;
    /// The record of a body in the world with its settings pushed, or nullptr outside the world.
    [[nodiscard]] BodyRecord* Settled();

    PhysicsLink link_;
    glm::vec3 velocity_{0};  // kept while out of the world
    glm::vec3 angularVelocity_{0};
};

}  // namespace sky
