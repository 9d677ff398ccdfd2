#pragma once
#include <glm/vec3.hpp>

#include <array>

namespace sky {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
    glm::vec3 point{0};
    /// Unit normal pointing from the other collider towards this one.
    glm::vec3 normal{0};
    /// Distance between the surfaces; negative while they overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision contact as delivered to OnCollisionEnter/Stay/Exit, describing the other side.
/// Valid during the callback only.
struct Collision {
    static constexpr int kMaxContacts = 4;

    /// The other collider.
    Collider* collider = nullptr;
    /// The other rigidbody, or nullptr when the other collider is static.
    Rigidbody* rigidbody = nullptr;
    /// The other body's object, or the other collider's object when it has no body.
    GameObject* gameObject = nullptr;
    /// Transform of `gameObject`.
    Transform* transform = nullptr;
    /// Root of the other side's hierarchy.
    Transform* root = nullptr;
    /// Velocity of the other side relative to this one, before the step that made the contact.
    glm::vec3 relativeVelocity{0};
    /// Total impulse the step applied to this side to resolve the contact.
    glm::vec3 impulse{0};
    /// Contact points; none on exit.
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    /// Contact point `index`, below contactCount.
    [[nodiscard]] const ContactPoint& GetContact(int index) const {
        return contacts[static_cast<size_t>(index)];
    }
};

}  // namespace sky
