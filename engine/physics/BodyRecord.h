#pragma once
// For the physics module's sources only.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/BodySettings.h"
#include "engine/physics/PhysicsHandle.h"

class btRigidBody;
class btCollisionShape;

namespace sky {

class Rigidbody;
class Transform;
struct ColliderRecord;
struct WheelRecord;

/// What the physics world keeps for one rigidbody: its Bullet body and shape, the colliders and
/// wheels it carries, the settings last pushed, and the pose it was last synced with. The body
/// takes part while `id` is not 0; its Bullet objects exist only then. What each step and each
/// contact reads comes first.
struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<btRigidBody> body;
    /// Shape of several colliders, or of one that is offset.
    std::unique_ptr<btCollisionShape> compound;
    /// The one solid that is the body's whole shape when there is no compound, or nullptr.
    ColliderRecord* whole = nullptr;
    /// Layers of the carried solids, and the layers any of them may touch.
    uint32_t layerBits = 0;
    uint32_t collideMask = 0;
    /// Registration number, new each time the body joins the world; 0 outside it.
    uint32_t id = 0;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool wasActive = false;
    BodySettings applied;
    /// Transform pose after the last sync, to notice teleports.
    glm::vec3 syncedPosition{0};
    glm::quat syncedRotation{1, 0, 0, 0};
    glm::vec3 preStepVelocity{0};
    /// A pending MovePosition / MoveRotation.
    glm::vec3 movePosition{0};
    glm::quat moveRotation{1, 0, 0, 0};
    /// Solids in the body's shape, by compound child index.
    std::vector<ColliderRecord*> children;
    /// Colliders the body moves, by id.
    std::vector<ColliderRecord*> carried;
    std::vector<WheelRecord*> wheels;
    /// Shape of a body without colliders.
    std::unique_ptr<btCollisionShape> empty;
    PhysicsLink* link = nullptr;
};

}  // namespace sky
