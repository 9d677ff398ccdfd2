/*
 * Decides which physics objects may meet, in two stages. Bullet's broadphase asks ShouldPair about
 * whole objects, where a body made of several colliders answers with the sum of their layers and
 * masks. That can let through a pair of which only some parts may touch, so the dispatcher asks
 * ShouldTouch about each contact point of compound bodies and removes those refused. Both stages
 * read the same layer table and the same set of ignored id pairs. The filter and the dispatcher
 * keep a reference to the rules, which must outlive them.
 */
#include "engine/physics/PairRules.h"

#include <btBulletDynamicsCommon.h>


#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"

namespace sky {
namespace {

/// Lets Bullet pair two objects only when the rules allow.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PairRules& rules) : rules_(rules) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return rules_.ShouldPair(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const PairRules& rules_;
};

/// Bullet's dispatcher, dropping contact points between colliders of compound bodies whose layers
/// or ignored pairs say they do not touch.
class FilteringDispatcher final : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* configuration, const PairRules& rules)
        : btCollisionDispatcher(configuration), rules_(rules) {
        // Bullet takes a plain function pointer here, so Near is static and gets back to this
        // object by casting the dispatcher it is handed.
        setNearCallback(&Near);
    }

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        // Has to run first: it finds the algorithm and fills the manifolds that are filtered
        // below.
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        const auto& o0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& o1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Pairs without a compound were settled in full by ShouldPair.
        if (!pair.m_algorithm ||
            (!PhysicsRecords::IsCompoundObject(o0) && !PhysicsRecords::IsCompoundObject(o1)))
            return;
        auto& self = static_cast<FilteringDispatcher&>(dispatcher);
        // Empties the list but keeps its memory for the next pair.
        self.manifolds_.resize(0);
        pair.m_algorithm->getAllContactManifolds(self.manifolds_);
        for (int m = 0; m < self.manifolds_.size(); ++m) {
            btPersistentManifold& manifold = *self.manifolds_[m];
            // Counts down because removeContactPoint moves the last point into the gap. With 4
            // points, removing point 1 puts point 3 there, which has been checked already.
            for (int p = manifold.getNumContacts(); p-- > 0;) {
                const btManifoldPoint& pt = manifold.getContactPoint(p);
                // Uses the manifold's own bodies, since its indexes follow their order and not
                // that of the pair.
                const ColliderRecord* c0 = PhysicsRecords::ColliderAt(*manifold.getBody0(), pt.m_index0);
                const ColliderRecord* c1 = PhysicsRecords::ColliderAt(*manifold.getBody1(), pt.m_index1);
                // A point whose collider cannot be found is kept.
                if (c0 && c1 && !self.rules_.ShouldTouch(*c0, *c1)) manifold.removeContactPoint(p);
            }
        }
    }

    const PairRules& rules_;
    btManifoldArray manifolds_;
};

/// What the pair rules need of one side of a pair.
struct Side {
    const BodyRecord* body = nullptr;        // the body that moves it
    const ColliderRecord* single = nullptr;  // set when the object is one collider
    bool trigger = false;
    bool dynamic = false;
    uint32_t layers = 0;
    uint32_t mask = 0;
};

}  // namespace

PairRules::PairRules() = default;
PairRules::~PairRules() = default;

bool PairRules::ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
    // An object with no record keeps layers and mask at 0, so the layer test below refuses it.
    auto sideOf = [this](const btCollisionObject& o) {
        Side s;
        if (o.getUserIndex() == PhysicsRecords::kColliderObject) {
            const auto* c = static_cast<const ColliderRecord*>(o.getUserPointer());
            s.body = c->body;
            s.single = c;
            s.trigger = c->collider->isTrigger;
            // Layer 3 gives bit 8; the layer must be 0 to 31 for the shift.
            s.layers = 1u << c->layer;
            s.mask = layers_.GetCollisionMask(c->layer);
        } else if (const BodyRecord* rb = PhysicsRecords::BodyAt(o)) {
            s.body = rb;
            // Null for a compound, which leaves ignored pairs to the dispatcher.
            s.single = rb->whole;
            s.dynamic = !o.isStaticOrKinematicObject();
            s.layers = rb->layerBits;
            s.mask = rb->collideMask;
        }
        return s;
    };
    const Side sa = sideOf(a);
    const Side sb = sideOf(b);
    // Parts of one body never touch each other, and static things never touch static things.
    if (sa.body && sa.body == sb.body) return false;
    if (!sa.body && !sb.body) return false;
    // Solid pairs need a dynamic side: kinematic bodies pass through static and kinematic ones.
    if (!sa.trigger && !sb.trigger && !sa.dynamic && !sb.dynamic) return false;
    // Both sides must accept the other. A body with parts on layers 3 and 4 has layers 8 | 16 = 24
    // and passes a mask of 16, though only its layer 4 part may touch.
    if ((sa.layers & sb.mask) == 0 || (sb.layers & sa.mask) == 0) return false;
    // Parts of compound bodies are filtered point by point in the dispatcher.
    if (sa.single && sb.single && !ignoredPairs_.empty() &&
        ignoredPairs_.count(PairKey(sa.single->id, sb.single->id)))
        return false;
    return true;
}

bool PairRules::ShouldTouch(const ColliderRecord& a, const ColliderRecord& b) const {
    // Looks only in a's mask, which serves both directions as long as the matrix is symmetric.
    if ((layers_.GetCollisionMask(a.layer) & (1u << b.layer)) == 0) return false;
    return ignoredPairs_.empty() || !ignoredPairs_.count(PairKey(a.id, b.id));
}

bool PairRules::Ignore(uint32_t a, uint32_t b) {
    // insert reports whether the key is new, so a repeated call gives false.
    return ignoredPairs_.insert(PairKey(a, b)).second;
}

bool PairRules::Allow(uint32_t a, uint32_t b) {
    return ignoredPairs_.erase(PairKey(a, b)) > 0;
}

bool PairRules::IsIgnored(uint32_t a, uint32_t b) const {
    return ignoredPairs_.count(PairKey(a, b)) > 0;
}

// Scans the whole set, since the id can be in either half of a key: the pair 7 and 3 is stored as
// 3 in the high half and 7 in the low half.
void PairRules::Forget(uint32_t id) {
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
        if ((*it >> 32) == id || (*it & 0xFFFFFFFFu) == id)
            it = ignoredPairs_.erase(it);
        else
            ++it;
    }
}

std::unique_ptr<btOverlapFilterCallback> PairRules::MakeFilter() const {
    return std::make_unique<PairFilter>(*this);
}

std::unique_ptr<btCollisionDispatcher> PairRules::MakeDispatcher(btCollisionConfiguration& configuration) const {
    return std::make_unique<FilteringDispatcher>(&configuration, *this);
}

}  // namespace sky
