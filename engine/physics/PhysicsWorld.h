#pragma once
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;

namespace sky {

class Collider;
class Component;
class GameObject;
class QueryTree;
class Rigidbody;
class WheelCollider;

/// The runtime's physics module on Bullet: one single-threaded dynamics world stepped at the fixed
/// step, the 32 layers and their collision matrix, queries, and contact callbacks. Bodies, colliders
/// and wheels join it from their OnEnable and leave in OnDisable. Same inputs give the same results.
class PhysicsWorld final : public RuntimeModule {
public:
    /// Figures of the last step.
    struct Stats {
        int bodies = 0;
        int awakeBodies = 0;
        int colliders = 0;
        int contacts = 0;
        /// Microseconds of the whole step, and of it inside Bullet's own stepping.
        double stepMicros = 0;
        double libraryMicros = 0;
    };

    /// Reads the layer names and ignored pairs of `content/layers.json` when the file exists.
    explicit PhysicsWorld(const ModuleConfig& config);
    ~PhysicsWorld() override;

    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static PhysicsWorld& Get() { return *ModuleSlot<PhysicsWorld>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static PhysicsWorld* TryGet() { return ModuleSlot<PhysicsWorld>::instance; }

    /// One step: syncs transforms and settings, steps Bullet, writes dynamic bodies back to their
    /// transforms, then delivers contacts.
    void FixedStep(float dt) override;

    /// Layer names and the collision matrix (change the matrix through IgnoreLayerCollision).
    [[nodiscard]] LayerTable& GetLayers() { return layers_; }
    [[nodiscard]] const LayerTable& GetLayers() const { return layers_; }
    /// Changes whether two layers touch; pairs already touching end with exit callbacks.
    void IgnoreLayerCollision(int a, int b, bool ignore);

    [[nodiscard]] glm::vec3 GetGravity() const { return gravity_; }
    /// Changes gravity for every body that uses it, and wakes them.
    void SetGravity(const glm::vec3& gravity);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers.
    [[nodiscard]] bool GetQueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    /// Nearest collider on the ray within `maxDistance`; see Physics::Raycast.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit) const;
    /// Every collider on the ray, nearest first, one hit each.
    [[nodiscard]] std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                     float maxDistance, int layerMask,
                                                     QueryTriggerInteraction triggers) const;
    /// The same into `hits` (cleared first).
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) const;
    /// First collider a sphere swept along the ray meets.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) const;
    /// Colliders touching or inside the sphere, in the order they joined the world.
    [[nodiscard]] std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                       QueryTriggerInteraction triggers) const;

    /// Stops (or allows again) contacts between two colliders; a current contact ends with exit
    /// callbacks. Lasts while both stay in the world.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    [[nodiscard]] bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

    [[nodiscard]] const Stats& GetStats() const { return stats_; }
    /// Steps taken so far.
    [[nodiscard]] int64_t GetStepCount() const { return stepCount_; }

    /// Collider hit at part `childIndex` of a Bullet object of this world, or nullptr.
    [[nodiscard]] static Collider* ColliderAt(const btCollisionObject& object, int childIndex);
    /// True for the object of a body made of several colliders (or of one offset collider).
    [[nodiscard]] static bool IsCompoundObject(const btCollisionObject& object);
    /// Whether a query with these settings may report anything of a Bullet object of this world.
    [[nodiscard]] bool QueryAccepts(const btCollisionObject& object, int layerMask, bool triggers) const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    friend class ContactTracker;
    class PairFilter;
    class Dispatcher;

    // Membership, from the components' OnEnable/OnDisable.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    /// Rebuilds a collider after its shape fields changed.
    void ReshapeCollider(Collider& c);

    /// Puts a collider into the world: into its body's shape, following its body, or static.
    void Place(Collider& c);
    /// Takes a collider out of the Bullet world, keeping its id and contacts.
    void Unplace(Collider& c);
    void BuildShape(Collider& c);
    /// Rebuilds a body's shape from its carried solids and puts it back in the world.
    void RebuildBody(Rigidbody& rb);
    void AddBodyObject(Rigidbody& rb);
    void RemoveBodyObject(Rigidbody& rb);
    /// Refinds the broadphase pairs of a body after its filtering changed.
    void RefreshBody(Rigidbody& rb);
    /// Nearest body in the world on the collider's object or its parents.
    [[nodiscard]] Rigidbody* FindBody(const Component& c) const;
    /// True when a collider in the world on `go` or below it is not carried by `rb`.
    [[nodiscard]] bool HasCollidersToCarry(const GameObject& go, const Rigidbody& rb) const;
    void PlaceOwnObject(Collider& c);

    void SyncBeforeStep(float dt);
    void SyncColliders();
    void UpdateWheels(float dt);
    void SyncAfterStep();
    /// Wakes the collider's body and the bodies touching it, so its pairs are computed again.
    void WakeTouching(const Collider& c);
    /// Mass a push along `direction` at a world point of the body meets, with its turning.
    [[nodiscard]] float EffectiveMass(const Rigidbody& rb, const glm::vec3& point,
                                      const glm::vec3& direction) const;
    /// Nearest solid collider below a wheel, leaving out its own body and layers it does not touch.
    bool CastWheelRay(const glm::vec3& origin, const glm::vec3& direction, float length, int layer,
                      const Rigidbody* exclude, RaycastHit& hit) const;

    bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;
    bool HitsTriggers(QueryTriggerInteraction triggers) const;

    bool ShouldTouch(const Collider& a, const Collider& b) const;
    static uint64_t PairKey(uint32_t a, uint32_t b);

    LayerTable layers_;
    glm::vec3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<QueryTree> queries_;  // what rays walk: solids and triggers apart
    std::unique_ptr<PairFilter> filter_;
    ContactTracker contacts_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Collider*> carriedScratch_;  // a leaving body's colliders, kept for its room
    std::unordered_set<uint64_t> ignoredPairs_;
    uint32_t nextId_ = 1;
    int64_t stepCount_ = 0;
    Stats stats_;
};

}  // namespace sky
