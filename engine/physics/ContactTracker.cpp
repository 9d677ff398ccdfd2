#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairRules.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"

namespace sky {
namespace {
// Manifolds are read one after another from all over Bullet's pool: asking for the one this many
// places ahead lets the loads overlap.
constexpr int kLookAhead = 8;

/// Starts loading a manifold's first point and, just past its points, its bodies and point count.
void Prefetch(const btPersistentManifold& m) {
    const btManifoldPoint* points = &m.getContactPoint(0);
    __builtin_prefetch(points);
    __builtin_prefetch(points + MANIFOLD_CACHE_SIZE);
}
}  // namespace

void ContactTracker::Collect(const btDispatcher& dispatcher) {
    touches_.clear();
    points_.clear();
    auto& source = const_cast<btDispatcher&>(dispatcher);
    const int manifolds = source.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        if (i + kLookAhead < manifolds) Prefetch(*source.getManifoldByIndexInternal(i + kLookAhead));
        const btPersistentManifold* m = source.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject& o0 = *m->getBody0();
        const btCollisionObject& o1 = *m->getBody1();
        // Each manifold holds one pair of colliders: compound bodies get one per part. Pairs of
        // whole objects passed the pair filter when Bullet paired them; parts are checked here.
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderRecord* c0 = PhysicsRecords::ColliderAt(o0, first.m_index0);
        ColliderRecord* c1 = PhysicsRecords::ColliderAt(o1, first.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        if ((PhysicsRecords::IsCompoundObject(o0) || PhysicsRecords::IsCompoundObject(o1)) &&
            !rules_.ShouldTouch(*c0, *c1))
            continue;
        // Triggers count overlap only; solid contacts keep Bullet's small margin so resting
        // bodies do not flicker in and out. (Colliders were rebuilt with their trigger flags
        // before the step, so the built ones are the ones set.)
        const bool trigger = c0->builtTrigger || c1->builtTrigger;
        const bool swap = c0->id > c1->id;
        Touch t{PairRules::PairKey(c0->id, c1->id),
                swap ? c1 : c0,
                swap ? c0 : c1,
                trigger,
                static_cast<int>(points_.size()),
                0,
                {}};
        if (trigger) {
            // A trigger only needs to know it overlaps.
            bool overlapping = false;
            for (int p = 0; p < n && !overlapping; ++p)
                overlapping = m->getContactPoint(p).getDistance() <= 0;
            if (!overlapping) continue;
        } else {
            for (int p = 0; p < n; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // The normal on body 1 points from it towards body 0.
                const glm::vec3 towardsA = ToGlm(pt.m_normalWorldOnB) * (swap ? -1.f : 1.f);
                t.impulse += towardsA * pt.getAppliedImpulse();
                if (t.pointCount == Collision::kMaxContacts) continue;
                ContactPoint& cp = points_.emplace_back();
                cp.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
                cp.normal = towardsA;
                cp.separation = pt.getDistance();
                ++t.pointCount;
            }
        }
        touches_.push_back(t);
    }
    // Touches in key order (the order found among equal keys), sorted as small entries that
    // point at them rather than moving the touches themselves.
    byKey_.clear();
    for (uint32_t k = 0; k < touches_.size(); ++k)
        byKey_.push_back({touches_[k].key, k});
    std::sort(byKey_.begin(), byKey_.end(), [](const Keyed& x, const Keyed& y) {
        return x.key != y.key ? x.key < y.key : x.touch < y.touch;
    });
    // A pair seen in several manifolds (parts of compound bodies) becomes one touch, its points
    // gathered at the end of the list.
    size_t out = 0;
    for (size_t k = 0; k < byKey_.size(); ++k) {
        if (out > 0 && byKey_[out - 1].key == byKey_[k].key) {
            Touch& into = touches_[byKey_[out - 1].touch];
            const Touch& more = touches_[byKey_[k].touch];
            into.impulse += more.impulse;
            const int first = static_cast<int>(points_.size());
            for (int p = 0; p < into.pointCount; ++p)
                points_.push_back(points_[static_cast<size_t>(into.firstPoint + p)]);
            for (int p = 0; p < more.pointCount && into.pointCount < Collision::kMaxContacts; ++p, ++into.pointCount)
                points_.push_back(points_[static_cast<size_t>(more.firstPoint + p)]);
            into.firstPoint = first;
            continue;
        }
        byKey_[out++] = byKey_[k];
    }
    byKey_.resize(out);

    // Compare with the pairs of the last step; both lists are sorted by key.
    next_.clear();
    events_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < byKey_.size()) {
        if (j == byKey_.size() || (i < contacts_.size() && contacts_[i].key < byKey_[j].key)) {
            events_.push_back(Event{Phase::Exit, contacts_[i], -1});
            ++i;
            continue;
        }
        const auto touch = static_cast<int32_t>(byKey_[j].touch);
        const Touch& t = touches_[static_cast<size_t>(touch)];
        if (i < contacts_.size() && contacts_[i].key == t.key && contacts_[i].trigger != t.trigger) {
            // A collider turned trigger (or back): the old kind of contact ends, the new one begins.
            events_.push_back(Event{Phase::Exit, contacts_[i], -1});
            ++i;
            continue;
        }
        if (i < contacts_.size() && contacts_[i].key == t.key) {
            events_.push_back(Event{Phase::Stay, contacts_[i], touch, static_cast<int32_t>(next_.size())});
            next_.push_back(contacts_[i]);
            ++i;
        } else {
            const Contact c{t.key, t.a, t.b, t.a->id, t.b->id, t.trigger};
            events_.push_back(Event{Phase::Enter, c, touch, static_cast<int32_t>(next_.size())});
            next_.push_back(c);
        }
        ++j;
    }
    contacts_.swap(next_);
}

void ContactTracker::Deliver() {
    // Callbacks may end contacts (their events are then skipped) but never add events.
    for (size_t i = 0; i < events_.size(); ++i)
        DeliverEvent(events_[i]);
    events_.clear();
}

ContactTracker::Contact* ContactTracker::Find(uint64_t key) {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != contacts_.end() && it->key == key ? &*it : nullptr;
}

ContactTracker::Contact* ContactTracker::Find(uint64_t key, int32_t hint) {
    // Callbacks rarely end contacts, so the contact is usually still where it was listed.
    if (hint >= 0 && static_cast<size_t>(hint) < contacts_.size() &&
        contacts_[static_cast<size_t>(hint)].key == key)
        return &contacts_[static_cast<size_t>(hint)];
    return Find(key);
}

void ContactTracker::DeliverEvent(const Event& e) {
    if (e.phase == Phase::Exit) {
        DeliverEnded(e.contact);
        return;
    }
    const Contact& c = e.contact;
    const Touch* touch = &touches_[static_cast<size_t>(e.touch)];
    Collision collision;
    for (int side = 0; side < 2; ++side) {
        // Re-checked before each side: the last callback may have ended the pair.
        if (!Alive(c.a, c.idA) || !Alive(c.b, c.idB)) return;
        Contact* live = Find(c.key, e.index);
        if (!live) return;
        bool& entered = side == 0 ? live->enteredA : live->enteredB;
        const Phase phase = entered ? Phase::Stay : Phase::Enter;
        entered = true;
        const ColliderRecord& self = side == 0 ? *c.a : *c.b;
        const ColliderRecord& other = side == 0 ? *c.b : *c.a;
        if (!c.trigger) FillCollision(touch, side == 0, self, other, collision);
        DeliverSide(phase, c, *self.gameObject, self.bodyObject, *other.collider, &collision);
    }
}

void ContactTracker::DeliverEnded(const Contact& c) {
    Collision collision;
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? c.enteredA : c.enteredB)) continue;
        if (!Alive(c.a, c.idA) || !Alive(c.b, c.idB)) return;
        const ColliderRecord& self = side == 0 ? *c.a : *c.b;
        const ColliderRecord& other = side == 0 ? *c.b : *c.a;
        if (!c.trigger) FillCollision(nullptr, side == 0, self, other, collision);
        DeliverSide(Phase::Exit, c, *self.gameObject, self.bodyObject, *other.collider,
                    &collision);
    }
}

void ContactTracker::FillCollision(const Touch* touch, bool fromA, const ColliderRecord& self,
                                   const ColliderRecord& other, Collision& out) const {
    out.collider = other.collider;
    out.rigidbody = other.body ? other.body->rigidbody : nullptr;
    out.gameObject = other.contactObject;
    out.transform = other.contactTransform;
    out.root = &out.transform->GetRoot();
    if (!touch) {
        out.relativeVelocity = glm::vec3(0);
        out.impulse = glm::vec3(0);
        out.contactCount = 0;
        return;
    }
    const glm::vec3 selfVelocity = self.body ? self.body->preStepVelocity : glm::vec3(0);
    const glm::vec3 otherVelocity = other.body ? other.body->preStepVelocity : glm::vec3(0);
    out.relativeVelocity = otherVelocity - selfVelocity;
    const float sign = fromA ? 1.f : -1.f;
    out.impulse = touch->impulse * sign;
    out.contactCount = touch->pointCount;
    for (int p = 0; p < touch->pointCount; ++p) {
        ContactPoint cp = points_[static_cast<size_t>(touch->firstPoint + p)];
        cp.normal *= sign;
        cp.thisCollider = self.collider;
        cp.otherCollider = other.collider;
        out.contacts[static_cast<size_t>(p)] = cp;
    }
}

void ContactTracker::DeliverSide(Phase phase, const Contact& c, GameObject& own, GameObject* bodyObject,
                                 Collider& other, const Collision* collision) {
    const Ref<GameObject> second(bodyObject);
    auto send = [&](GameObject& go) {
        if (!go.IsActiveInHierarchy() || go.IsDestroying()) return;
        if (c.trigger) {
            switch (phase) {
                case Phase::Enter:
                    go.SendTriggerEnter(other);
                    break;
                case Phase::Stay:
                    go.SendTriggerStay(other);
                    break;
                case Phase::Exit:
                    go.SendTriggerExit(other);
                    break;
            }
        } else {
            switch (phase) {
                case Phase::Enter:
                    go.SendCollisionEnter(*collision);
                    break;
                case Phase::Stay:
                    go.SendCollisionStay(*collision);
                    break;
                case Phase::Exit:
                    go.SendCollisionExit(*collision);
                    break;
            }
        }
    };
    send(own);
    if (second && Alive(c.a, c.idA) && Alive(c.b, c.idB)) send(*second);
}

void ContactTracker::EndAll(const ColliderRecord& leaving, uint32_t oldId, GameObject* bodyObject) {
    // The spare list keeps its room between calls; a call made from an exit callback starts another.
    std::vector<Contact> ended = std::move(spareEnded_);
    ended.clear();
    auto keep = contacts_.begin();
    for (auto it = contacts_.begin(); it != contacts_.end(); ++it) {
        if (it->idA == oldId || it->idB == oldId)
            ended.push_back(*it);
        else
            *keep++ = *it;
    }
    contacts_.erase(keep, contacts_.end());
    // The leaving collider is out of the world: its component is followed by handle alone.
    const Ref<Collider> leavingRef(leaving.collider);
    const Ref<GameObject> leavingBody(bodyObject != &leaving.collider->GetGameObject() ? bodyObject : nullptr);
    Collision collision;
    for (const Contact& c : ended) {
        const bool leavingIsA = c.idA == oldId;
        const ColliderRecord* other = leavingIsA ? c.b : c.a;
        const uint32_t otherId = leavingIsA ? c.idB : c.idA;
        Contact left = c;
        (leavingIsA ? left.idA : left.idB) = 0;
        if ((leavingIsA ? c.enteredB : c.enteredA) && leavingRef && Alive(other, otherId)) {
            if (!c.trigger) FillCollision(nullptr, true, *other, leaving, collision);
            DeliverSide(Phase::Exit, left, *other->gameObject, other->bodyObject, *leavingRef,
                        &collision);
        }
        // Its own side hears of it only while its object stays active (the collider alone was
        // switched off); DeliverSide skips inactive and dying objects.
        if ((leavingIsA ? c.enteredA : c.enteredB) && leavingRef && Alive(other, otherId)) {
            if (!c.trigger) FillCollision(nullptr, true, leaving, *other, collision);
            DeliverSide(Phase::Exit, left, leavingRef->GetGameObject(), leavingBody.Get(), *other->collider,
                        &collision);
        }
    }
    ended.clear();
    spareEnded_ = std::move(ended);
}

void ContactTracker::EndPair(const ColliderRecord& a, const ColliderRecord& b) {
    Contact* found = Find(PairRules::PairKey(a.id, b.id));
    if (!found) return;
    const Contact c = *found;
    contacts_.erase(contacts_.begin() + (found - contacts_.data()));
    DeliverEnded(c);
}

}  // namespace sky
