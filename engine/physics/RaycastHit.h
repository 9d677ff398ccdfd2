#pragma once
#include <glm/vec3.hpp>

#include <limits>

#include "engine/foundation/EnumBounds.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    /// As the world's setting says (hit by default).
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};
SKY_ENUM_RANGE(QueryTriggerInteraction, UseGlobal, Collide)

/// One ray of a batch (Physics::RaycastBatch): the settings Physics::Raycast takes.
struct RaycastCommand {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    float maxDistance = std::numeric_limits<float>::infinity();
    /// Every layer but "Ignore Raycast", as Physics::Raycast.
    int layerMask = ~(1 << 2);
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
};

/// Where a ray or a swept sphere met a collider. Valid until colliders change.
struct RaycastHit {
    glm::vec3 point{0};
    /// Surface normal at the point, unit length.
    glm::vec3 normal{0};
    /// Distance from the query's origin along its direction.
    float distance = 0;
    Collider* collider = nullptr;
    /// The collider's body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The body's transform, or the collider's when it has no body.
    Transform* transform = nullptr;
    /// Object of `transform`.
    GameObject* gameObject = nullptr;
};

}  // namespace sky
