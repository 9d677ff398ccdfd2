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
struct ColliderRecord;
struct WheelRecord;

/// What the physics world keeps for one rigidbody: its Bullet body and shape, the colliders and
/// wheels it carries, the settings last pushed, and the pose it was last synced with. The body
/// takes part while `id` is not 0; its Bullet objects exist only then.
struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    PhysicsLink* link = nullptr;
    /// Registration number, new each time the body joins the world; 0 outside it.
    uint32_t id = 0;
    std::unique_ptr<btRigidBody> body;
    /// Shape of several colliders, or of one that is offset.
    std::unique_ptr<btCollisionShape> compound;
    /// Shape of a body without colliders.
    std::unique_ptr<btCollisionShape> empty;
    /// Colliders the body moves, by id.
    std::vector<ColliderRecord*> carried;
    /// Solids in the body's shape, by compound child index.
    std::vector<ColliderRecord*> children;
    std::vector<WheelRecord*> wheels;
    BodySettings applied;
    /// Layers of the carried solids, and the layers any of them may touch.
    uint32_t layerBits = 0;
    uint32_t collideMask = 0;
    /// Transform pose after the last sync, to notice teleports.
    glm::vec3 syncedPosition{0};
    glm::quat syncedRotation{1, 0, 0, 0};
    glm::vec3 preStepVelocity{0};
    /// A pending MovePosition / MoveRotation.
    glm::vec3 movePosition{0};
    glm::quat moveRotation{1, 0, 0, 0};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool wasActive = false;
};

}  // namespace sky
