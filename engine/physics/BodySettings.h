#pragma once
// For the physics module's sources only.
#include <glm/vec3.hpp>

#include "engine/physics/Rigidbody.h"

class btRigidBody;

namespace sky {

class Rigidbody;

/// The configured fields of a rigidbody as last pushed to its Bullet body, and the pushing of the
/// ones that changed: mass and kinematic flags, gravity, damping, frozen axes, contact stiffness.
class BodySettings {
public:
    /// Pushes the fields of `rb` that differ from the last pushed ones to `body`. True when the
    /// body turned kinematic or dynamic after its first push, so its pairs must be found again.
    bool Apply(const Rigidbody& rb, btRigidBody& body, const glm::vec3& gravity);
    /// Forgets everything pushed: a new Bullet body gets every field.
    void Reset() { applied_ = Fields{}; }
    /// Forgets the mass, so the inertia is worked out again (the shape changed).
    void ForgetMass() { applied_.mass = -1; }
    [[nodiscard]] bool IsKinematic() const { return applied_.isKinematic; }
    [[nodiscard]] bool UsesGravity() const { return applied_.useGravity; }

private:
    struct Fields {
        float mass = -1;
        float drag = -1;
        float angularDrag = -1;
        float stepLength = 0;
        bool useGravity = false;
        bool isKinematic = false;
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
        float contactStiffness = 0;
        bool operator==(const Fields&) const = default;
    };

    static void ApplyMassAndFlags(const Rigidbody& rb, btRigidBody& body, const glm::vec3& gravity);
    static void ApplyFactors(const Rigidbody& rb, btRigidBody& body);
    static void ApplyContactStiffness(const Rigidbody& rb, btRigidBody& body);

    Fields applied_;
};

}  // namespace sky
