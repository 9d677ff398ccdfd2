#pragma once
// For the physics module's sources only.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/physics/ColliderRecord.h"
#include "engine/physics/Collision.h"

class btDispatcher;

namespace sky {

class Collider;
class GameObject;
class PairRules;

/// Turns the touching pairs Bullet finds each step into enter, stay and exit callbacks. Pairs are
/// keyed by the two colliders' ids and delivered in key order, so the order is the same every run.
/// Every delivered enter is matched by one exit, also when a collider leaves the world; callbacks
/// may destroy, disable or move anything: each delivery re-checks both colliders first (a record
/// whose id has changed has left the world).
class ContactTracker {
public:
    explicit ContactTracker(const PairRules& rules) : rules_(rules) {}

    /// Reads the pairs touching after a step from the dispatcher's manifolds and works out the
    /// callbacks due.
    void Collect(const btDispatcher& dispatcher);
    /// Delivers the callbacks worked out by Collect.
    void Deliver();
    /// Ends the contacts of a collider that has left the world (its id was `oldId`): exits go to
    /// the other sides, and to its own side when only the collider was disabled. `bodyObject` is
    /// the object of the body that carried it.
    void EndAll(const ColliderRecord& leaving, uint32_t oldId, GameObject* bodyObject);
    /// Ends the contact of one pair, with exits to both sides.
    void EndPair(const ColliderRecord& a, const ColliderRecord& b);
    /// Calls `fn` with every collider in the world touching the collider with id `id`.
    template <class Fn>
    void ForEachPartner(uint32_t id, Fn&& fn) const {
        for (const Contact& c : contacts_) {
            if (c.idA == id && Alive(c.b, c.idB)) fn(*c.b);
            if (c.idB == id && Alive(c.a, c.idA)) fn(*c.a);
        }
    }
    /// Calls `fn` for every current pair whose colliders are both in the world.
    template <class Fn>
    void ForEachPair(Fn&& fn) const {
        for (const Contact& c : contacts_)
            if (Alive(c.a, c.idA) && Alive(c.b, c.idB)) fn(*c.a, *c.b);
    }
    [[nodiscard]] int GetCount() const { return static_cast<int>(contacts_.size()); }

private:
    enum class Phase : uint8_t { Enter, Stay, Exit };
    // One pair found touching this step; its points are seen from `a`.
    struct Touch {
        uint64_t key = 0;
        ColliderRecord* a = nullptr;
        ColliderRecord* b = nullptr;
        bool trigger = false;
        int firstPoint = 0;
        int pointCount = 0;
        glm::vec3 impulse{0};  // on `a`
    };
    // A touch's place in key order.
    struct Keyed {
        uint64_t key = 0;
        uint32_t touch = 0;
    };
    struct Contact {
        uint64_t key = 0;
        ColliderRecord* a = nullptr;
        ColliderRecord* b = nullptr;
        uint32_t idA = 0;
        uint32_t idB = 0;
        bool trigger = false;
        bool enteredA = false;  // each side has had its enter callback
        bool enteredB = false;
    };
    struct Event {
        Phase phase = Phase::Stay;
        Contact contact;
        int32_t touch = -1;
        int32_t index = -1;  // where the contact was in the list when the event was made
    };

    void DeliverEvent(const Event& e);
    /// Delivers one callback to `own` and then, when it is another object, `bodyObject`, as long as
    /// both colliders stay in the world.
    void DeliverSide(Phase phase, const Contact& c, GameObject& own, GameObject* bodyObject, Collider& other,
                     const Collision* collision);
    /// Exit callbacks of a pair that has just been taken off the list.
    void DeliverEnded(const Contact& c);
    void FillCollision(const Touch* touch, bool fromA, const ColliderRecord& self, const ColliderRecord& other,
                       Collision& out) const;
    [[nodiscard]] Contact* Find(uint64_t key);
    /// The listed contact with this key, looked for first at `hint`.
    [[nodiscard]] Contact* Find(uint64_t key, int32_t hint);
    /// True while the record still holds the collider that had this id (0: out of the world).
    [[nodiscard]] static bool Alive(const ColliderRecord* record, uint32_t id) {
        return record->id == id && record->collider;
    }

    const PairRules& rules_;
    std::vector<Touch> touches_;  // in the order the manifolds came
    std::vector<Keyed> byKey_;    // one per pair, in key order
    std::vector<ContactPoint> points_;
    std::vector<Contact> contacts_;  // sorted by key
    std::vector<Contact> next_;
    std::vector<Event> events_;
    std::vector<Contact> spareEnded_;  // EndAll's list between calls
};

}  // namespace sky
