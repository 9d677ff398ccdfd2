#pragma once
// For the physics module's sources only.
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderRecord.h"
#include "engine/physics/PhysicsHandle.h"

class btDiscreteDynamicsWorld;

namespace sky {

class Component;
class ContactTracker;
class GameObject;
class PairRules;
class PhysicsRecords;
class QueryTree;
class Rigidbody;
class WheelCollider;
struct BodyRecord;
struct WheelRecord;

/// Colliders, bodies and wheels joining and leaving a physics world (from their components'
/// OnEnable and OnDisable), and what that takes: building shapes, putting each collider into its
/// body's shape or into the world on its own, carrying colliders over to a body that arrives above
/// them and back when it leaves, and waking what touched a collider that changed.
class PhysicsMembership {
public:
    PhysicsMembership(PhysicsWorld& owner, PhysicsRecords& records, btDiscreteDynamicsWorld& world,
                      QueryTree& tree, ContactTracker& contacts, PairRules& rules);
    PhysicsMembership(const PhysicsMembership&) = delete;
    PhysicsMembership& operator=(const PhysicsMembership&) = delete;

    /// Puts a collider into the world: into its body's shape, following its body, or static.
    void AddCollider(Collider& c, PhysicsLink& link);
    /// Takes a collider out, ending its contacts; its record stays for its next time in.
    void RemoveCollider(PhysicsLink& link);
    /// Rebuilds a collider in the world after a field that shapes it changed.
    void ReshapeCollider(ColliderRecord& c);
    /// Puts a body into the world with what it was given while out; the colliders and wheels
    /// below it that belong to no nearer body move over to it.
    void AddBody(Rigidbody& rb, PhysicsLink& link);
    /// Takes a body out; its colliders fall back to a body further up or become static.
    void RemoveBody(PhysicsLink& link);
    /// Puts a wheel into the world, pushing the nearest body on its object or above.
    void AddWheel(WheelCollider& w, PhysicsLink& link);
    /// Takes a wheel out.
    void RemoveWheel(PhysicsLink& link);
    /// Drops the record of a collider that is going (taking it out of the world first).
    void ReleaseCollider(PhysicsLink& link);
    /// Drops the record of a body that is going (taking it out of the world first).
    void ReleaseBody(PhysicsLink& link);
    /// Drops the record of a wheel that is going (taking it out of the world first).
    void ReleaseWheel(PhysicsLink& link);

    /// Pushes the configured fields of a body that changed to its Bullet body.
    void ApplySettings(BodyRecord& rb);
    /// Rebuilds a body's shape from its carried solids and puts it back in the world.
    void RebuildBody(BodyRecord& rb);
    /// Refinds the broadphase pairs of a body after its filtering changed.
    void RefreshBody(BodyRecord& rb);
    /// Wakes the collider's body and the bodies touching it, so its pairs are computed again.
    void WakeTouching(const ColliderRecord& c);
    /// True when a field the collider was placed with has been written since (checked for every
    /// collider at every step, so kept inline).
    [[nodiscard]] static bool FieldsChanged(const ColliderRecord& c) {
        const Collider& collider = *c.collider;
        return collider.center != c.builtCenter || collider.isTrigger != c.builtTrigger ||
               collider.ShapeFieldsChanged();
    }
    /// Cuts every record loose from its component and takes all Bullet objects out of the world,
    /// for a world that goes before its components.
    void DetachAll();

private:
    [[nodiscard]] ColliderRecord* FindCollider(const PhysicsLink& link) const;
    [[nodiscard]] BodyRecord* FindBody(const PhysicsLink& link) const;
    [[nodiscard]] WheelRecord* FindWheel(const PhysicsLink& link) const;
    /// Nearest body in the world on the component's object or its parents.
    [[nodiscard]] BodyRecord* BodyAbove(const Component& c) const;
    /// True when a collider in the world on `go` or below it is not carried by `rb`.
    [[nodiscard]] bool HasCollidersToCarry(const GameObject& go, const BodyRecord& rb) const;
    /// Puts a collider into the world: into its body's shape, following its body, or static.
    void Place(ColliderRecord& c);
    /// Takes a collider out of the Bullet world, keeping its id and contacts.
    void Unplace(ColliderRecord& c);
    /// Builds the collider's shape for its fields and world scale, carried or static.
    void BuildShape(ColliderRecord& c);
    /// Notes who a contact with the collider is with, after its body changed.
    static void SetContactSide(ColliderRecord& c);
    /// Gives a static collider or a trigger its own Bullet object in the world.
    void PlaceOwnObject(ColliderRecord& c);
    /// Puts a body's Bullet body into the world and the query tree, or takes it out.
    void AddBodyObject(BodyRecord& rb);
    void RemoveBodyObject(BodyRecord& rb);

    PhysicsWorld& owner_;
    PhysicsRecords& records_;
    btDiscreteDynamicsWorld& world_;
    QueryTree& tree_;
    ContactTracker& contacts_;
    PairRules& rules_;
    std::vector<ColliderRecord*> carriedScratch_;  // a leaving body's colliders, kept for its room
};

}  // namespace sky
