#pragma once
#include <glm/vec3.hpp>

#include <memory>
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
    /// Nearest solid collider below a wheel, leaving out its own body and layers it does not touch.
    bool CastWheelRay(const glm::vec3& origin, const glm::vec3& direction, float length, int layer,
                      const Rigidbody* exclude, RaycastHit& hit) const;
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
