#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PairRules.h"
#include "engine/physics/PhysicsMembership.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/QueryTree.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<PhysicsWorld>(ModuleOrder::kPhysics);

// Share of a moving broadphase leaf's half size it is stretched by in its direction of travel.
constexpr float kLeafPrediction = 0.3f;

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Records are walked in joining order, but the components, objects, transforms and Bullet bodies
// they point at lie all over the heap: asking for those of a record this many places ahead lets
// the loads for several records overlap instead of waiting on one another.
constexpr size_t kLookAhead = 8;

/// Starts loading what SyncColliders reads for a collider: its fields (the class's and its
/// shape's), its object's layer and its transform's pose version, which ends a transform.
void PrefetchChecked(const ColliderRecord& c) {
    const char* fields = reinterpret_cast<const char*>(&c.collider->center);
    __builtin_prefetch(c.collider);
    __builtin_prefetch(fields);
    __builtin_prefetch(fields + 48);
    __builtin_prefetch(reinterpret_cast<const char*>(c.gameObject) + sizeof(GameObject) / 2);
    __builtin_prefetch(reinterpret_cast<const char*>(c.transform) + sizeof(Transform) - sizeof(uint64_t));
}

/// Starts loading what the body syncs read: the body's configured fields, its transform's local
/// values and its Bullet body's pose and velocity.
void PrefetchSynced(const BodyRecord& rb) {
    __builtin_prefetch(&rb.rigidbody->mass);
    __builtin_prefetch(&rb.transform->GetLocalPosition());
    __builtin_prefetch(&rb.body->getWorldTransform());
    __builtin_prefetch(&rb.body->getLinearVelocity());
}

/// Keeps the spin the coming step gives a dynamic body within `limit`: the torque pushed since
/// the last step is turned into its change of spin now, cut back to the limit with the spin it
/// adds to (Bullet has no limit of its own short of a quarter turn per step).
void LimitSpin(btRigidBody& body, float limit, float dt) {
    const btScalar limit2 = btScalar(limit) * btScalar(limit);
    const btVector3& torque = body.getTotalTorque();
    const btVector3 spin = body.getAngularVelocity();
    if (torque.isZero() && spin.length2() <= limit2) return;
    const btVector3 next = spin + body.getInvInertiaTensorWorld() * torque * dt;
    if (next.length2() <= limit2) return;
    const btVector3 force = body.getTotalForce();
    body.clearForces();
    body.applyCentralForce(force);
    body.setAngularVelocity(next * (btScalar(limit) / next.length()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsWorld::PhysicsWorld(const ModuleConfig& config) {
    rules_ = std::make_unique<PairRules>();
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = rules_->MakeDispatcher(*configuration_);
    // A dynamic AABB tree suits a city of static boxes: static objects that never move cost
    // nothing per step. Rays walk the query tree instead, where triggers are kept apart.
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Moving leaves reach ahead by a share of their size, so large ones (trigger spheres carried
    // by walking characters) look for new pairs every few dozen steps instead of every step.
    broadphase->setVelocityPrediction(kLeafPrediction);
    broadphase_ = std::move(broadphase);
    filter_ = rules_->MakeFilter();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    world_->setGravity(ToBt(gravity_));
    // Static objects keep their boxes; the ones we move are updated by hand.
    world_->setForceUpdateAllAabbs(false);
    records_ = std::make_unique<PhysicsRecords>();
    contacts_ = std::make_unique<ContactTracker>(*rules_);
    queries_ = std::make_unique<PhysicsQueries>(*world_, *rules_);
    membership_ = std::make_unique<PhysicsMembership>(*this, *records_, *world_, queries_->GetTree(), *contacts_,
                                                      *rules_);
    const std::filesystem::path file = config.contentDir / "layers.json";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) rules_->GetLayers().Load(file);
}

PhysicsWorld::~PhysicsWorld() {
    // Components leave before the runtime drops its modules; whatever is left is cut loose here.
    membership_->DetachAll();
    membership_.reset();
    queries_.reset();
    contacts_.reset();
    records_.reset();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    filter_.reset();
    dispatcher_.reset();
    configuration_.reset();
    rules_.reset();
}

LayerTable& PhysicsWorld::GetLayers() {
    return rules_->GetLayers();
}

const LayerTable& PhysicsWorld::GetLayers() const {
    return rules_->GetLayers();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    auto& bodies = records_->Bodies();
    for (size_t i = 0; i < bodies.ListedCount(); ++i) {
        BodyRecord& rb = bodies.Listed(i);
        if (rb.applied.UsesGravity() && !rb.applied.IsKinematic()) rb.body->setGravity(ToBt(gravity));
        rb.body->activate(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Layers and ignored pairs

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    LayerTable& layers = rules_->GetLayers();
    if (!layers.SetIgnored(a, b, ignore)) return;
    auto& bodies = records_->Bodies();
    for (size_t i = 0; i < bodies.ListedCount(); ++i) {
        BodyRecord& rb = bodies.Listed(i);
        rb.collideMask = 0;
        for (const ColliderRecord* c : rb.children)
            rb.collideMask |= layers.GetCollisionMask(c->layer);
    }
    // Pairs the table now forbids end; pairs it now allows are found again.
    struct Ending {
        ColliderRecord* a;
        uint32_t idA;
        ColliderRecord* b;
        uint32_t idB;
    };
    std::vector<Ending> ending;
    contacts_->ForEachPair([&](ColliderRecord& x, ColliderRecord& y) {
        if (!rules_->ShouldTouch(x, y)) ending.push_back({&x, x.id, &y, y.id});
    });
    auto& colliders = records_->Colliders();
    for (size_t i = 0; i < colliders.ListedCount(); ++i) {
        ColliderRecord& c = colliders.Listed(i);
        if (c.layer != a && c.layer != b) continue;
        if (c.object) {
            world_->refreshBroadphaseProxy(c.object.get());
            queries_->GetTree().Watch(*c.object);
        } else if (c.body && c.childIndex >= 0) {
            membership_->RefreshBody(*c.body);
        }
        membership_->WakeTouching(c);
    }
    for (const Ending& e : ending)
        if (e.a->id == e.idA && e.b->id == e.idB && e.a->collider && e.b->collider) contacts_->EndPair(*e.a, *e.b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    ColliderRecord* ra = records_->Colliders().Find(a.GetPhysicsLink().handle);
    ColliderRecord* rb = records_->Colliders().Find(b.GetPhysicsLink().handle);
    if (a.GetPhysicsLink().world != this || b.GetPhysicsLink().world != this || !ra || !rb || ra->id == 0 ||
        rb->id == 0) {
        Log::Warning("IgnoreCollision: {} and {} must both be enabled colliders in the world",
                     a.GetGameObject().GetPath(), b.GetGameObject().GetPath());
        return;
    }
    auto objectOf = [](const ColliderRecord& c) -> btCollisionObject* {
        if (c.object) return c.object.get();
        return c.body && c.childIndex >= 0 ? c.body->body.get() : nullptr;
    };
    btCollisionObject* oa = objectOf(*ra);
    btCollisionObject* ob = objectOf(*rb);
    if (ignore) {
        if (!rules_->Ignore(ra->id, rb->id)) return;
        ++ra->ignoreCount;
        ++rb->ignoreCount;
        // Whole Bullet objects of one collider each lose their pair at once; parts of compound
        // bodies are filtered point by point.
        const auto whole = [](const ColliderRecord& c) { return c.object || (c.body && !c.body->compound); };
        if (whole(*ra) && whole(*rb) && oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), dispatcher_.get());
        contacts_->EndPair(*ra, *rb);
        return;
    }
    if (!rules_->Allow(ra->id, rb->id)) return;
    if (oa && oa->getBroadphaseHandle()) {
        world_->refreshBroadphaseProxy(oa);
        queries_->GetTree().Watch(*oa);
    }
    membership_->WakeTouching(*ra);
    if (ra->body && ra->body->body) ra->body->body->activate(true);
    if (rb->body && rb->body->body) rb->body->body->activate(true);
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
    if (a.GetPhysicsLink().world != this || b.GetPhysicsLink().world != this) return false;
    const ColliderRecord* ra = records_->Colliders().Find(a.GetPhysicsLink().handle);
    const ColliderRecord* rb = records_->Colliders().Find(b.GetPhysicsLink().handle);
    return ra && rb && ra->id != 0 && rb->id != 0 && rules_->IsIgnored(ra->id, rb->id);
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0)) return;
    const auto start = std::chrono::steady_clock::now();
    SyncBeforeStep(dt);
    SyncColliders();
    UpdateWheels(dt);
    const auto library = std::chrono::steady_clock::now();
    world_->stepSimulation(dt, 0, dt);
    const double libraryMicros = MicrosSince(library);
    SyncAfterStep();
    queries_->Stepped();
    contacts_->Collect(*dispatcher_);
    ++stepCount_;
    stats_.stepMicros = MicrosSince(start);
    stats_.libraryMicros = libraryMicros;
    stats_.bodies = static_cast<int>(records_->Bodies().ListedCount());
    stats_.colliders = static_cast<int>(records_->Colliders().ListedCount());
    stats_.contacts = contacts_->GetCount();
    // Callbacks come last: they may change anything above.
    contacts_->Deliver();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    auto& bodies = records_->Bodies();
    const size_t count = bodies.ListedCount();
    for (size_t i = 0; i < count; ++i) {
        if (i + kLookAhead < count) PrefetchSynced(bodies.Listed(i + kLookAhead));
        BodyRecord& rb = bodies.Listed(i);
        membership_->ApplySettings(rb);
        btRigidBody& body = *rb.body;
        glm::vec3 position;
        glm::quat rotation;
        ReadPose(*rb.transform, position, rotation);
        const bool moved = position != rb.syncedPosition || rotation != rb.syncedRotation;
        if (rb.applied.IsKinematic()) {
            // Bullet works out the kinematic velocity from the old pose to the new one.
            const glm::vec3 target = rb.hasMovePosition ? rb.movePosition : position;
            const glm::quat turn = rb.hasMoveRotation ? rb.moveRotation : rotation;
            rb.preStepVelocity =
                dt > 0 ? (target - ToGlm(body.getWorldTransform().getOrigin())) / dt : glm::vec3(0);
            if (moved || rb.hasMovePosition || rb.hasMoveRotation) body.setWorldTransform(ToBt(target, turn));
            if (moved) {
                rb.syncedPosition = position;
                rb.syncedRotation = rotation;
            }
            continue;
        }
        if (moved || rb.hasMovePosition || rb.hasMoveRotation) {
            // Game code placed the body: it starts from there, keeping its velocity.
            const glm::vec3 p = rb.hasMovePosition ? rb.movePosition : position;
            const glm::quat q = rb.hasMoveRotation ? rb.moveRotation : rotation;
            body.setWorldTransform(ToBt(p, q));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.activate(true);
            rb.hasMovePosition = rb.hasMoveRotation = false;
            rb.syncedPosition = position;
            rb.syncedRotation = rotation;
        }
        if (const float limit = rb.rigidbody->maxAngularVelocity; limit >= 0) LimitSpin(body, limit, dt);
        rb.preStepVelocity = ToGlm(body.getLinearVelocity());
        rb.wasActive = body.isActive();
    }
}

void PhysicsWorld::SyncColliders() {
    auto& colliders = records_->Colliders();
    const size_t count = colliders.ListedCount();
    for (size_t i = 0; i < count; ++i) {
        if (i + kLookAhead < count) PrefetchChecked(colliders.Listed(i + kLookAhead));
        ColliderRecord& c = colliders.Listed(i);
        const int layer = LayerTable::OrDefault(c.gameObject->GetLayer());
        if (layer != c.layer) {
            c.layer = layer;
            if (c.object) {
                world_->refreshBroadphaseProxy(c.object.get());
                queries_->GetTree().Watch(*c.object);
            } else if (c.body && c.childIndex >= 0) {
                membership_->RebuildBody(*c.body);
            }
            membership_->WakeTouching(c);
        }
        if (PhysicsMembership::FieldsChanged(c)) {
            membership_->ReshapeCollider(c);
            continue;
        }
        if (!c.object) continue;
        // Only a transform that may have moved is compared with where the object was placed.
        const Transform& t = *c.transform;
        const uint32_t version = t.GetPoseVersion();
        if (version == c.placedVersion) continue;
        c.placedVersion = version;
        const glm::mat4& m = t.GetLocalToWorldMatrix();
        if (m == c.placed) continue;
        if (t.GetLossyScale() != c.scale) {
            membership_->ReshapeCollider(c);
            continue;
        }
        c.placed = m;
        c.object->setWorldTransform(ColliderPose(*c.collider));
        if (!c.body) {
            // A static collider that moves is computed against resting bodies from now on.
            c.object->forceActivationState(ACTIVE_TAG);
            world_->updateSingleAabb(c.object.get());
            queries_->GetTree().Watch(*c.object);
            membership_->WakeTouching(c);
        }
    }
}

void PhysicsWorld::UpdateWheels(float dt) {
    auto& wheels = records_->Wheels();
    const size_t count = wheels.ListedCount();
    // The ground rays of a run of wheels (a car's four lie next to one another in the list) are
    // cast together, then the wheels are simulated in list order as one ray each would be.
    PhysicsQueries::WheelRay rays[QueryTree::kBatchSize];
    RaycastHit hits[QueryTree::kBatchSize];
    int cast[QueryTree::kBatchSize];
    for (size_t start = 0; start < count; start += QueryTree::kBatchSize) {
        const size_t n = std::min<size_t>(count - start, QueryTree::kBatchSize);
        int casting = 0;
        for (size_t i = 0; i < n; ++i) {
            const WheelRecord& w = wheels.Listed(start + i);
            cast[i] = w.wheel->GetGroundRay(w.body, rays[casting]) ? casting++ : -1;
        }
        queries_->CastWheelRays({rays, static_cast<size_t>(casting)}, {hits, static_cast<size_t>(casting)});
        for (size_t i = 0; i < n; ++i) {
            WheelRecord& w = wheels.Listed(start + i);
            int grounded = 0;
            if (w.body)
                for (const WheelRecord* other : w.body->wheels)
                    grounded += other->wheel->IsGrounded() ? 1 : 0;
            w.wheel->Simulate(cast[i] >= 0 ? &hits[cast[i]] : nullptr, w.body, dt, std::max(grounded, 1));
        }
    }
}

void PhysicsWorld::SyncAfterStep() {
    int awake = 0;
    auto& bodies = records_->Bodies();
    const size_t count = bodies.ListedCount();
    for (size_t i = 0; i < count; ++i) {
        if (i + kLookAhead < count) PrefetchSynced(bodies.Listed(i + kLookAhead));
        BodyRecord& rb = bodies.Listed(i);
        btRigidBody& body = *rb.body;
        Transform& t = *rb.transform;
        if (rb.applied.IsKinematic()) {
            if (rb.hasMovePosition || rb.hasMoveRotation) {
                const btTransform& pose = body.getWorldTransform();
                t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
                rb.hasMovePosition = rb.hasMoveRotation = false;
                ReadPose(t, rb.syncedPosition, rb.syncedRotation);
            }
            continue;
        }
        const bool active = body.isActive();
        awake += active ? 1 : 0;
        if (!active && !rb.wasActive) continue;
        const btTransform& pose = body.getWorldTransform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        ReadPose(t, rb.syncedPosition, rb.syncedRotation);
    }
    stats_.awakeBodies = awake;
}

}  // namespace sky
