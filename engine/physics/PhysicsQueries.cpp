/*
 * Answers rays, sphere sweeps and sphere overlaps by handing Bullet or the query tree a callback
 * object that filters and gathers hits. Filtering has two stages: Accepts weighs a whole Bullet
 * object before any shape test, then addSingleResult resolves the part that was hit to its
 * collider record and checks that collider with Counts. Rays get their tree through FreshTree,
 * which catches up with the last step first, while sweeps and overlaps go straight to the Bullet
 * world. Hits travel as fractions of the segment and become world distances when FillHit writes
 * the result. RaycastAll and OverlapSphere keep static scratch lists, so they must not run on two
 * threads at once.
 */
#include "engine/physics/PhysicsQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairRules.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/QueryTree.h"
#include "engine/physics/RayShapeTest.h"
#include "engine/physics/Rigidbody.h"

namespace sky {
namespace {

// Rays longer than this are cut: Bullet's tree walk loses precision on huge segments.
constexpr float kLongestQuery = 100000.f;

/// Whether a hit on this collider counts for a query with this mask and trigger setting.
bool Counts(const ColliderRecord& c, uint32_t mask, bool triggers) {
    // A hit counts by its object's layer as it is now.
    const int layer = LayerTable::OrDefault(c.collider->GetGameObject().GetLayer());
    // Each layer is one bit: mask 12 (8 + 4) admits layers 2 and 3. The shift is unsigned so that
    // layer 31 works too.
    return (mask & (1u << layer)) != 0 && (!c.collider->IsTrigger() || triggers);
}

/// Ray results filtered per collider (compound bodies report the part they hit), found by walking
/// the query tree. Keeps the nearest hit, or with `all` the nearest hit of each collider.
class RayQuery final : public btCollisionWorld::RayResultCallback, public QueryTree::Visitor {
public:
    // A hit kept while the query runs. The fraction goes from 0 at the segment's start to 1 at its
    // end, the normal is a unit vector in world space, and a null collider means nothing was hit.
    struct Found {
        ColliderRecord* collider = nullptr;
        float fraction = 1;
        glm::vec3 normal{0};
    };

    // A null `exclude` hides no body, and a null `all` selects nearest-hit mode. The list is
    // borrowed, so it must outlive the query.
    RayQuery(int layerMask, bool triggers, const Rigidbody* exclude, std::vector<Found>* all)
        : mask_(static_cast<uint32_t>(layerMask)), triggers_(triggers), exclude_(exclude), all_(all) {
        // The default subsimplex cast can miss box faces by a centimetre or more.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    /// Tests the segment against every accepted object whose leaf it crosses.
    void Cast(const QueryTree& tree, const btVector3& from, const btVector3& to) {
        // The segment must be set before the walk, because Visit reads it for each object it is
        // given.
        Begin(from, to);
        tree.Ray(from, to, triggers_, *this);
    }
    /// Sets the segment that Visit tests objects against, for a walk made elsewhere.
    void Begin(const btVector3& from, const btVector3& to) {
        from_ = from;
        to_ = to;
    }
    /// The nearest hit (without `all`), or nullptr.
    [[nodiscard]] const Found* GetNearest() const { return nearest_.collider ? &nearest_ : nullptr; }

    // The return value says nothing about a hit. The query passes itself to the shape test as the
    // callback, so hits arrive through addSingleResult.
    bool Visit(const btCollisionObject& object) override {
        if (Accepts(object)) RayShapeTest::Run(from_, to_, object, *this);
        return true;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape the index names the child that was hit; without shape info, -1
        // stands for the object as a whole.
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = PhysicsRecords::ColliderAt(*r.m_collisionObject, part);
        // A refused hit leaves the limit as it was, so a collider behind the refused one can still
        // be found.
        if (!c || !Counts(*c, mask_, triggers_)) return m_closestHitFraction;
        // Normals are directions, so a local one is only rotated into world space, not moved.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const Found found{c, r.m_hitFraction, glm::normalize(ToGlm(n))};
        if (all_) {
            // One collider can be reported more than once; hits at 0.6 and then 0.4 leave a single
            // entry at 0.4.
            auto it =
                std::find_if(all_->begin(), all_->end(), [&](const Found& f) { return f.collider == c; });
            if (it == all_->end())
                all_->push_back(found);
            else if (found.fraction < it->fraction)
                *it = found;
            // The limit is not pulled in here, because that would hide the colliders behind this
            // one.
            return m_closestHitFraction;
        }
        // Of hits at one distance, the collider that joined the world first wins, whatever order
        // the tree walk met them in; so shapes are asked from now on for hits up to that distance
        // and at it.
        if (!nearest_.collider || found.fraction < nearest_.fraction ||
            (found.fraction == nearest_.fraction && c->id < nearest_.collider->id)) {
            nearest_ = found;
            // Bullet's own hasHit() on the base class reads this field.
            m_collisionObject = r.m_collisionObject;
        }
        // The next float above the nearest fraction becomes the limit: after a hit at 0.25, a test
        // that takes only smaller fractions still reports another at exactly 0.25, which the id
        // comparison needs. The 2 merely gives the direction to step in, and so also works for a
        // hit at 1.
        m_closestHitFraction = std::nextafter(nearest_.fraction, btScalar(2));
        return m_closestHitFraction;
    }

private:
    bool Accepts(const btCollisionObject& o) const {
        if (exclude_) {
            const BodyRecord* body = PhysicsRecords::BodyAt(o);
            // A collider with its own Bullet object may still belong to a body, so the body is
            // taken from its record. Without this, a ray that excludes a body would still meet
            // such colliders of it. The record's body is null when there is none.
            if (o.getUserIndex() == PhysicsRecords::kColliderObject)
                body = static_cast<const ColliderRecord*>(o.getUserPointer())->body;
            if (body && body->rigidbody == exclude_) return false;
        }
        return PhysicsQueries::Accepts(o, static_cast<int>(mask_), triggers_);
    }

    uint32_t mask_;
    bool triggers_;
    const Rigidbody* exclude_;
    std::vector<Found>* all_;
    // Written in nearest-hit mode only; with `all_` set it stays empty and GetNearest returns
    // nullptr.
    Found nearest_;
    btVector3 from_{0, 0, 0};
    btVector3 to_{0, 0, 0};
};

// Keeps the nearest counted hit of a convex sweep. The result is read from the public fields and
// from m_closestHitFraction once the sweep is over.
class SweepQuery final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepQuery(int layerMask, bool triggers) : mask_(layerMask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsQueries::Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                                       triggers_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = PhysicsRecords::ColliderAt(*r.m_hitCollisionObject, part);
        // An equal fraction is refused as well, so of two hits at the same distance the one Bullet
        // reports first stays. Rays differ here: they settle ties by id.
        if (!c || !Counts(*c, static_cast<uint32_t>(mask_), triggers_) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        collider = c;
        normal = glm::normalize(ToGlm(n));
        // Taken as a world position without a transform, as Bullet's own closest-hit callback
        // does.
        point = ToGlm(r.m_hitPointLocal);
        // Shortens the rest of the sweep, and SphereCast later multiplies this value by the length
        // to get the distance.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    ColliderRecord* collider = nullptr;
    glm::vec3 normal{0};
    glm::vec3 point{0};

private:
    int mask_;
    bool triggers_;
};

// Gathers the collider behind each contact point with the probe. A collider touched at several
// points is added several times, so the caller must remove repeats.
class OverlapQuery final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapQuery(const btCollisionObject& probe, int layerMask, bool triggers, std::vector<ColliderRecord*>& out)
        : probe_(probe), mask_(layerMask), triggers_(triggers), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsQueries::Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                                       triggers_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports near misses within its margins.
        if (point.getDistance() > 0) return 0;
        // The probe can be on either side of the pair, and the part index has to come from the
        // same side as the other object.
        const bool firstIsProbe = w0->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        ColliderRecord* c = PhysicsRecords::ColliderAt(*other->getCollisionObject(), firstIsProbe ? index1 : index0);
        if (c && Counts(*c, static_cast<uint32_t>(mask_), triggers_)) out_.push_back(c);
        return 0;
    }

private:
    const btCollisionObject& probe_;
    int mask_;
    bool triggers_;
    std::vector<ColliderRecord*>& out_;
};

/// Unit direction and usable length of a query, or false for a degenerate one.
bool QueryRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
              glm::vec3& unit, float& length) {
    // Written as a negated comparison so that NaN is refused too. An infinite distance passes and
    // is cut to the longest query below.
    if (layerMask == 0 || !(maxDistance > 0)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    const float l = glm::length(direction);
    // Too short a direction cannot be normalised reliably. On every false return `unit` and
    // `length` are left untouched, which RaycastBatch relies on.
    if (!(l > 1e-6f) || !std::isfinite(l)) return false;
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), so its size does not affect
    // the reach of the query.
    unit = direction / l;
    length = std::min(maxDistance, kLongestQuery);
    return true;
}

void FillHit(const glm::vec3& point, const glm::vec3& normal, float distance, const ColliderRecord& c,
             RaycastHit& hit) {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = c.collider;
    // A collider carried by a body reports the body's transform and game object, though
    // `hit.collider` still names the part that was struck. Without a body, both come from the
    // collider's own object.
    hit.rigidbody = c.body ? c.body->rigidbody : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &c.collider->GetTransform();
    hit.gameObject = &hit.transform->GetGameObject();
}

}  // namespace

PhysicsQueries::PhysicsQueries(btCollisionWorld& world, const PairRules& rules)
    : world_(world), rules_(rules), tree_(std::make_unique<QueryTree>()) {}

// Defined here because unique_ptr needs the complete QueryTree to delete it, and the header only
// declares that class.
PhysicsQueries::~PhysicsQueries() = default;

// Several rays between two steps pay for one refresh: the first clears the flag and the others
// reuse the tree. The flag is mutable so that const queries can do this.
const QueryTree& PhysicsQueries::FreshTree() const {
    if (stale_) {
        tree_->Refresh();
        stale_ = false;
    }
    return *tree_;
}

bool PhysicsQueries::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            // UseGlobal leaves the switch and takes the setting of this world.
            break;
    }
    return hitsTriggers_;
}

// The coarse filter, run before any shape is tested. It uses the layers stored in the records,
// while Counts reads the object's current layer, so a hit must pass both.
bool PhysicsQueries::Accepts(const btCollisionObject& object, int layerMask, bool triggers) {
    const auto mask = static_cast<uint32_t>(layerMask);
    if (object.getUserIndex() == PhysicsRecords::kColliderObject) {
        const auto* c = static_cast<const ColliderRecord*>(object.getUserPointer());
        if (c->collider->isTrigger && !triggers) return false;
        return (mask & (1u << c->layer)) != 0;
    }
    // A body passes when any of its layer bits is in the mask. With bits 5 (layers 0 and 2) and
    // mask 4 it is tested, and Counts then drops hits on the parts in layer 0.
    if (const BodyRecord* rb = PhysicsRecords::BodyAt(object)) return (mask & rb->layerBits) != 0;
    return false;
}

bool PhysicsQueries::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) const {
    glm::vec3 unit;
    float length = 0;
    // On a miss or a degenerate ray `hit` keeps its old contents, so callers must check the return
    // value first.
    if (!QueryRay(origin, direction, maxDistance, layerMask, unit, length)) return false;
    RayQuery query(layerMask, HitsTriggers(triggers), nullptr, nullptr);
    query.Cast(FreshTree(), ToBt(origin), ToBt(origin + unit * length));
    const RayQuery::Found* found = query.GetNearest();
    if (!found) return false;
    // A null `hit` is allowed, for callers that only ask whether something is there.
    if (hit) {
        // A fraction of 0.25 on a ray of length 40 gives a distance of 10. The length used is the
        // cut one, matching the segment that was cast.
        const float distance = found->fraction * length;
        FillHit(origin + unit * distance, found->normal, distance, *found->collider, *hit);
    }
    return true;
}

void PhysicsQueries::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                int layerMask, QueryTriggerInteraction triggers,
                                std::vector<RaycastHit>& hits) const {
    // Cleared before the ray is checked, so a degenerate ray gives an empty list, not the previous
    // result.
    hits.clear();
    glm::vec3 unit;
    float length = 0;
    if (!QueryRay(origin, direction, maxDistance, layerMask, unit, length)) return;
    // One scratch list for every query (physics runs on the main thread): it keeps its room.
    static std::vector<RayQuery::Found> found;
    found.clear();
    RayQuery query(layerMask, HitsTriggers(triggers), nullptr, &found);
    query.Cast(FreshTree(), ToBt(origin), ToBt(origin + unit * length));
    // The tree walk meets objects in no useful order, so hits are sorted by distance. Equal
    // fractions fall back to the id, which keeps the order repeatable.
    std::sort(found.begin(), found.end(), [](const RayQuery::Found& a, const RayQuery::Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->id < b.collider->id;
    });
    hits.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        const float distance = found[i].fraction * length;
        FillHit(origin + unit * distance, found[i].normal, distance, *found[i].collider, hits[i]);
    }
}

bool PhysicsQueries::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                RaycastHit* hit) const {
    glm::vec3 unit;
    float length = 0;
    if (!(radius > 0) || !QueryRay(origin, direction, maxDistance, layerMask, unit, length)) return false;
    btSphereShape sphere(radius);
    SweepQuery query(layerMask, HitsTriggers(triggers));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
    world_.convexSweepTest(&sphere, from, to, query);
    if (!query.collider) return false;
    // The distance is how far the sphere's centre travelled, while the point is where its surface
    // touched. A sphere of radius 1 sent straight at a wall 10 away reports a distance of about 9
    // and a point about 10 away.
    if (hit) FillHit(query.point, query.normal, query.m_closestHitFraction * length, *query.collider, *hit);
    return true;
}

std::vector<Collider*> PhysicsQueries::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                     QueryTriggerInteraction triggers) const {
    std::vector<Collider*> out;
    if (!(radius > 0) || layerMask == 0 || !std::isfinite(radius) || !std::isfinite(center.x) ||
        !std::isfinite(center.y) || !std::isfinite(center.z))
        return out;
    btSphereShape sphere(radius);
    // The probe is never added to the world; it only lends its shape and position to the contact
    // test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    // One scratch list for every query, as for RaycastAll.
    static std::vector<ColliderRecord*> found;
    found.clear();
    OverlapQuery query(probe, layerMask, HitsTriggers(triggers), found);
    world_.contactTest(&probe, query);
    // Sorting by id also puts repeats of one record side by side, as unique needs: ids 7, 3, 7
    // become 3, 7, 7 and then 3, 7.
    std::sort(found.begin(), found.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.reserve(found.size());
    for (const ColliderRecord* c : found)
        out.push_back(c->collider);
    return out;
}

// Rays beyond kBatchSize are ignored, so callers split their work into chunks first. Each slot of
// `hits` up to the count is overwritten.
void PhysicsQueries::CastBatch(const BatchRay* rays, size_t count, RaycastHit* hits) const {
    struct Batch final : QueryTree::BatchVisitor {
        // Optional because RayQuery has no default constructor; the loop below fills the first n
        // slots, and the walk is given just those n rays.
        std::optional<RayQuery> queries[QueryTree::kBatchSize];
        void Visit(const btCollisionObject& object, int ray) override { queries[ray]->Visit(object); }
    } batch;
    QueryTree::Segment segments[QueryTree::kBatchSize];
    const int n = static_cast<int>(std::min<size_t>(count, QueryTree::kBatchSize));
    for (int i = 0; i < n; ++i) {
        const BatchRay& r = rays[i];
        RayQuery& query = batch.queries[i].emplace(r.layerMask, r.triggers, r.exclude, nullptr);
        const btVector3 from = ToBt(r.origin);
        // A ray without length becomes a single point at its origin.
        const btVector3 to = r.length > 0 ? ToBt(r.origin + r.unit * r.length) : from;
        query.Begin(from, to);
        segments[i] = {from, to, r.triggers};
    }
    FreshTree().Rays(segments, n, batch);
    for (int i = 0; i < n; ++i) {
        // Resets the slot so that a miss does not keep an older hit; RaycastBatch counts hits by
        // the collider being set.
        hits[i] = RaycastHit{};
        const RayQuery::Found* found = batch.queries[i]->GetNearest();
        if (!found) continue;
        const float distance = found->fraction * rays[i].length;
        FillHit(rays[i].origin + rays[i].unit * distance, found->normal, distance, *found->collider, hits[i]);
    }
}

size_t PhysicsQueries::RaycastBatch(std::span<const RaycastCommand> commands, std::span<RaycastHit> hits) const {
    size_t found = 0;
    BatchRay rays[QueryTree::kBatchSize];
    // The shorter span decides: surplus commands are not cast, and surplus hits are left
    // untouched.
    const size_t count = std::min(commands.size(), hits.size());
    // With a batch size of 4, ten commands would run as chunks of 4, 4 and 2.
    for (size_t start = 0; start < count; start += QueryTree::kBatchSize) {
        const size_t n = std::min<size_t>(count - start, QueryTree::kBatchSize);
        for (size_t i = 0; i < n; ++i) {
            const RaycastCommand& c = commands[start + i];
            BatchRay& r = rays[i];
            // Clears what the previous chunk left in this slot. A refused command thus also keeps
            // mask 0, with which Accepts turns down every object.
            r = BatchRay{};
            // A degenerate command keeps length 0, and so finds nothing.
            if (QueryRay(c.origin, c.direction, c.maxDistance, c.layerMask, r.unit, r.length)) {
                r.origin = c.origin;
                r.layerMask = c.layerMask;
                r.triggers = HitsTriggers(c.triggers);
            }
        }
        CastBatch(rays, n, &hits[start]);
        for (size_t i = 0; i < n; ++i)
            found += hits[start + i].collider ? 1 : 0;
    }
    return found;
}

void PhysicsQueries::CastWheelRays(std::span<const WheelRay> wheels, std::span<RaycastHit> hits) const {
    BatchRay rays[QueryTree::kBatchSize];
    const size_t count = std::min(wheels.size(), hits.size());
    for (size_t start = 0; start < count; start += QueryTree::kBatchSize) {
        const size_t n = std::min<size_t>(count - start, QueryTree::kBatchSize);
        for (size_t i = 0; i < n; ++i) {
            const WheelRay& w = wheels[start + i];
            // The mask comes from the collision rules of the wheel's layer, so a wheel's ray finds
            // ground on the layers the wheel collides with.
            const int mask = static_cast<int>(rules_.GetLayers().GetCollisionMask(LayerTable::OrDefault(w.layer)));
            // The direction is used as given and must already have unit length, or the distances
            // would be wrong. A negative or NaN length becomes 0, and triggers are left out.
            rays[i] = {w.origin, w.direction, w.length > 0 ? w.length : 0.f, mask, false, w.exclude};
        }
        CastBatch(rays, n, &hits[start]);
    }
}

float PhysicsQueries::EffectiveMass(const BodyRecord& rb, const glm::vec3& point, const glm::vec3& direction) {
    if (!rb.body) return 0;
    // The denominator is the inverse mass plus a share for the turning the push causes. A body of
    // mass 2 pushed through its centre gives 0.5 and so 2; pushed off centre, the denominator
    // grows and the result drops. `direction` should be a unit vector.
    const btScalar denominator = rb.body->computeImpulseDenominator(ToBt(point), ToBt(direction));
    // A body with no inverse mass or inertia gives a denominator of 0, and the result is then 0
    // instead of a division by zero. Callers must read 0 as no usable mass, not as a very light
    // body.
    return denominator > SIMD_EPSILON ? 1.f / denominator : 0.f;
}

}  // namespace sky
