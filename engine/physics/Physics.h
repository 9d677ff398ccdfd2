#pragma once
#include <glm/vec3.hpp>

#include <limits>
#include <span>
#include <vector>

#include "engine/foundation/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace sky {

class Collider;

/// Queries and settings of the current runtime's physics world, for game code.
/// Degenerate queries (zero-length direction, mask 0, radius 0, not-a-number) find nothing.
class Physics {
public:
    /// Every layer.
    static constexpr int kAllLayers = -1;
    /// Every layer but "Ignore Raycast" (layer 2): the default of ray and sphere casts.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Nearest collider on the ray from `origin` along `direction` within `maxDistance`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether anything is on the ray.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Raycast along a ray (a camera's, for example).
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider on the ray, nearest first, one hit per collider.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
        const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// RaycastAll into a list the caller keeps (cleared first), so a query made every frame
    /// allocates nothing once the list has room; the number of hits.
    static size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                             std::vector<RaycastHit>& hits, float maxDistance = kInfinity,
                             int layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Raycast for every command at once, into `hits` (as many as the commands): a ray that meets
    /// nothing leaves an empty hit (no collider). Rays that lie close together share the search,
    /// so many short rays a frame cost much less than one Raycast each. The number of hits.
    static size_t RaycastBatch(std::span<const RaycastCommand> commands, std::span<RaycastHit> hits);
    /// First collider met by a sphere of `radius` swept from `origin` along `direction`.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere, in the order they joined the world.
    [[nodiscard]] static std::vector<Collider*> OverlapSphere(
        const glm::vec3& center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Stops contacts between two colliders (or allows them again); a current contact ends with
    /// exit callbacks. Lasts while both colliders stay enabled.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    /// True while the pair is ignored.
    [[nodiscard]] static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    /// Stops contacts between everything on two layers (or allows them again).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    /// True while the two layers do not touch.
    [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// World gravity, (0, -9.81, 0) at start.
    [[nodiscard]] static glm::vec3 GetGravity();
    static void SetGravity(const glm::vec3& gravity);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers (true at start).
    [[nodiscard]] static bool GetQueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace sky
