#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace sky {
class Collider;
class Transform;
}  // namespace sky

namespace sky::character {

class HealthController;

/// Physics queries seen from a character: its own colliders (on its object, children and
/// parents) are never hit, and triggers (detector spheres, pickups) are passed through.
class CharacterQueries {
public:
    /// True when the collider sits on `self`'s object, one of its children or one of its parents.
    [[nodiscard]] static bool BelongsTo(const Collider& collider, const Transform& self);
    /// Nearest solid collider on the ray within `maxDistance` that does not belong to `self`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                        const Transform& self, RaycastHit& hit);
    /// The health of what a collider is part of: on the collider's object or one of its parents.
    [[nodiscard]] static HealthController* HealthOf(const Collider& collider);
};

}  // namespace sky::character
