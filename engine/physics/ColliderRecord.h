#pragma once
// For the physics module's sources only.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

#include "engine/physics/PhysicsHandle.h"

class btCollisionShape;
class btCollisionObject;

namespace sky {

class Collider;
class GameObject;
class Transform;
struct BodyRecord;

/// What the physics world keeps for one collider: its Bullet shape and object, where it sits in
/// its body, and the fields and pose it was last placed with. The collider takes part while `id`
/// is not 0. A solid carried by a body lives in the body's shape and has no object of its own.
/// What every step reads comes first, with the collider's object and transform at hand, so the
/// check of a collider that did not change loads few cache lines.
struct ColliderRecord {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    const Transform* transform = nullptr;
    /// Own Bullet object of a static collider or a trigger.
    std::unique_ptr<btCollisionObject> object;
    /// Layer the world last filtered with.
    int layer = 0;
    /// Pose version of the transform when the own object was last placed.
    uint32_t placedVersion = 0;
    /// Fields the shape was last built with.
    glm::vec3 builtCenter{0};
    bool builtTrigger = false;
    /// The shape was built to be carried by a body.
    bool movingShape = false;
    /// The body carrying the collider (its record stays put while the collider is carried).
    BodyRecord* body = nullptr;
    /// Registration number, new each time the collider joins the world; 0 outside it.
    uint32_t id = 0;
    /// Place in the body's compound shape, -1 when not in one.
    int32_t childIndex = -1;
    /// Pairs of this collider ignored by IgnoreCollision.
    int ignoreCount = 0;
    /// What a contact with the collider names as its side: the carrying body's object (or the
    /// collider's own) and that object's transform.
    GameObject* contactObject = nullptr;
    Transform* contactTransform = nullptr;
    /// The carrying body's object when it is not the collider's own: it hears of contacts too.
    GameObject* bodyObject = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    PhysicsLink* link = nullptr;
    /// World scale the shape was built for.
    glm::vec3 scale{1};
    /// World matrix the own object was last placed at.
    glm::mat4 placed{0};
};

}  // namespace sky
