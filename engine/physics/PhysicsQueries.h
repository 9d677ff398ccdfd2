#pragma once
#include <glm/vec3.hpp>

#include <memory>
#include <span>
#include <vector>

#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionWorld;

namespace sky {

class Collider;
class PairRules;
class QueryTree;
class Rigidbody;
struct BodyRecord;

/// The questions asked of a physics world between steps: rays, swept spheres and overlaps, the
/// wheels' ground rays, and the mass a push on a body meets. Rays walk the query tree, where
/// triggers are kept apart, brought up to date by the first ray after a step (a step without rays
/// after it costs the tree nothing); sweeps and overlaps ask Bullet's broadphase.
class PhysicsQueries {
public:
    PhysicsQueries(btCollisionWorld& world, const PairRules& rules);
    ~PhysicsQueries();
    PhysicsQueries(const PhysicsQueries&) = delete;
    PhysicsQueries& operator=(const PhysicsQueries&) = delete;

    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers.
    [[nodiscard]] bool GetHitsTriggers() const { return hitsTriggers_; }
    /// Sets whether queries with QueryTriggerInteraction::UseGlobal report triggers.
    void SetHitsTriggers(bool hit) { hitsTriggers_ = hit; }

    /// Nearest collider on the ray within `maxDistance`; see Physics::Raycast.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit) const;
    /// Every collider on the ray, nearest first, one hit each, into `hits` (cleared first).
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) const;
    /// First collider a sphere swept along the ray meets.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) const;
    /// Colliders touching or inside the sphere, in the order they joined the world.
    [[nodiscard]] std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                       QueryTriggerInteraction triggers) const;
    /// Raycast for each command, all in one search; see Physics::RaycastBatch.
    size_t RaycastBatch(std::span<const RaycastCommand> commands, std::span<RaycastHit> hits) const;

    /// A wheel's ground ray: from its mount down along a unit direction, on the wheel's layer.
    struct WheelRay {
        glm::vec3 origin{0};
        glm::vec3 direction{0, -1, 0};
        float length = 0;
        int layer = 0;
        /// The wheel's own body, which the ray does not see.
        const Rigidbody* exclude = nullptr;
    };
    /// For each wheel ray, the nearest solid collider on it that the wheel's layer touches, into
    /// `hits` (an empty hit where there is none); the rays share one search.
    void CastWheelRays(std::span<const WheelRay> rays, std::span<RaycastHit> hits) const;
    /// Mass a push along `direction` at a world point of the body meets, with its turning.
    [[nodiscard]] static float EffectiveMass(const BodyRecord& rb, const glm::vec3& point,
                                             const glm::vec3& direction);

    /// The tree rays walk, as it is; the world's objects join and leave it with the world.
    [[nodiscard]] QueryTree& GetTree() { return *tree_; }
    /// Notes that a step has moved things: the tree's moving leaves are followed up before the next ray.
    void Stepped() { stale_ = true; }
    /// Whether a query with these settings may report anything of a Bullet object of the world.
    [[nodiscard]] static bool Accepts(const btCollisionObject& object, int layerMask, bool triggers);

private:
    /// One ray of a shared search, set up for the query tree.
    struct BatchRay {
        glm::vec3 origin{0};
        glm::vec3 unit{0};
        float length = 0;  // 0 for a ray that finds nothing
        int layerMask = 0;
        bool triggers = false;
        const Rigidbody* exclude = nullptr;
    };
    /// Nearest hits of up to QueryTree::kBatchSize rays, found in one walk of the tree.
    void CastBatch(const BatchRay* rays, size_t count, RaycastHit* hits) const;

    [[nodiscard]] bool HitsTriggers(QueryTriggerInteraction triggers) const;
    /// The tree, brought up to date first when a step has moved things since.
    [[nodiscard]] const QueryTree& FreshTree() const;

    btCollisionWorld& world_;
    const PairRules& rules_;
    std::unique_ptr<QueryTree> tree_;
    bool hitsTriggers_ = true;
    mutable bool stale_ = false;
};

}  // namespace sky
