#pragma once
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/RuntimeModule.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerTable.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;

namespace sky {

class Collider;
class ContactTracker;
class PairRules;
class PhysicsMembership;
class PhysicsQueries;
class PhysicsRecords;

/// The runtime's physics module on Bullet: one single-threaded dynamics world stepped at the fixed
/// step. It keeps a record for each body, collider and wheel (PhysicsRecords); they join and leave
/// through PhysicsMembership, are asked about through PhysicsQueries, and touch as PairRules say.
/// Same inputs give the same results.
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
    [[nodiscard]] LayerTable& GetLayers();
    [[nodiscard]] const LayerTable& GetLayers() const;
    /// Changes whether two layers touch; pairs already touching end with exit callbacks.
    void IgnoreLayerCollision(int a, int b, bool ignore);
    /// Stops (or allows again) contacts between two colliders; a current contact ends with exit
    /// callbacks. Lasts while both stay in the world.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    /// True while the pair of colliders is ignored.
    [[nodiscard]] bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

    /// World gravity.
    [[nodiscard]] glm::vec3 GetGravity() const { return gravity_; }
    /// Changes gravity for every body that uses it, and wakes them.
    void SetGravity(const glm::vec3& gravity);

    /// Rays, sweeps and overlaps against the world.
    [[nodiscard]] PhysicsQueries& GetQueries() { return *queries_; }
    [[nodiscard]] const PhysicsQueries& GetQueries() const { return *queries_; }
    /// Joining and leaving, for the physics components.
    [[nodiscard]] PhysicsMembership& GetMembership() { return *membership_; }
    /// The records of the world's bodies, colliders and wheels.
    [[nodiscard]] PhysicsRecords& GetRecords() { return *records_; }
    [[nodiscard]] const PhysicsRecords& GetRecords() const { return *records_; }

    /// Figures of the last step.
    [[nodiscard]] const Stats& GetStats() const { return stats_; }
    /// Steps taken so far.
    [[nodiscard]] int64_t GetStepCount() const { return stepCount_; }

private:
    void SyncBeforeStep(float dt);
    void SyncColliders();
    void UpdateWheels(float dt);
    void SyncAfterStep();

    glm::vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<PairRules> rules_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PhysicsRecords> records_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<PhysicsQueries> queries_;
    std::unique_ptr<PhysicsMembership> membership_;
    int64_t stepCount_ = 0;
    Stats stats_;
};

}  // namespace sky
