#include "kits/character/CharacterQueries.h"

#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "kits/character/HealthController.h"

namespace sky::character {

bool CharacterQueries::BelongsTo(const Collider& collider, const Transform& self) {
    const Transform& other = collider.GetTransform();
    return other.IsChildOf(self) || self.IsChildOf(other);
}

bool CharacterQueries::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                               int layerMask, const Transform& self, RaycastHit& hit) {
    // All hits, nearest first: the ray usually starts inside the character's own capsule. One
    // kept list for every character (all on the main thread), so steady queries allocate nothing.
    static std::vector<RaycastHit> hits;
    Physics::RaycastAll(origin, direction, hits, maxDistance, layerMask, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& h : hits) {
        if (h.collider && !BelongsTo(*h.collider, self)) {
            hit = h;
            return true;
        }
    }
    return false;
}

HealthController* CharacterQueries::HealthOf(const Collider& collider) {
    return collider.GetComponentInParent<HealthController>();
}

}  // namespace sky::character
