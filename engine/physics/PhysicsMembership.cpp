/*
 * Moves colliders, bodies and wheels into and out of the Bullet world and the query tree, and
 * keeps their records pointing at each other. A record is made on the first Add, survives Remove,
 * and is destroyed by Release. A collider or body is in the world while its id is not 0, a wheel
 * while it is listed. Place and Unplace do the work for colliders: solids under a body become part
 * of its shape through RebuildBody, the others get an object of their own. Adding or removing a
 * body hands over the colliders and wheels below it.
 */
#include "engine/physics/PhysicsMembership.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PairRules.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryTree.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sky {
namespace {

// Makes a mirrored scale usable as a size: (-2, 1, 1) becomes (2, 1, 1).
glm::vec3 Abs(const glm::vec3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

}  // namespace

PhysicsMembership::PhysicsMembership(PhysicsWorld& owner, PhysicsRecords& records, btDiscreteDynamicsWorld& world,
                                     QueryTree& tree, ContactTracker& contacts, PairRules& rules)
    : owner_(owner), records_(records), world_(world), tree_(tree), contacts_(contacts), rules_(rules) {}

// A handle means something only in the tables of its own world, so a link to another world finds
// nothing.
ColliderRecord* PhysicsMembership::FindCollider(const PhysicsLink& link) const {
    return link.world == &owner_ ? records_.Colliders().Find(link.handle) : nullptr;
}

BodyRecord* PhysicsMembership::FindBody(const PhysicsLink& link) const {
    return link.world == &owner_ ? records_.Bodies().Find(link.handle) : nullptr;
}

WheelRecord* PhysicsMembership::FindWheel(const PhysicsLink& link) const {
    return link.world == &owner_ ? records_.Wheels().Find(link.handle) : nullptr;
}

// Starts at the component's own object and climbs to the root, so the nearest body wins. Bodies
// with id 0 are out of the world and are passed over, which AddBody and RemoveBody rely on when
// they set the id before moving colliders.
BodyRecord* PhysicsMembership::BodyAbove(const Component& c) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->GetParent())
        for (const auto& component : t->GetGameObject().GetComponents())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()))
                if (BodyRecord* r = FindBody(rb->GetPhysicsLink()); r && r->id != 0) return r;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Colliders

void PhysicsMembership::AddCollider(Collider& c, PhysicsLink& link) {
    ColliderRecord* found = FindCollider(link);
    if (!found) {
        link = {&owner_, records_.Colliders().Create()};
        found = records_.Colliders().Find(link.handle);
        found->collider = &c;
        found->gameObject = &c.GetGameObject();
        found->transform = &c.GetTransform();
        // The record keeps the link's address, and DetachAll writes through it, so the link must
        // not move while the record exists.
        found->link = &link;
    }
    ColliderRecord& r = *found;
    // Already in the world, so a second call changes nothing.
    if (r.id != 0) return;
    // Each stay in the world gets a new id, which is why ignored pairs do not outlast it.
    r.id = records_.NextId();
    const int layer = c.GetGameObject().GetLayer();
    if (!LayerTable::IsValid(layer))
        Log::Warning("{}: layer {} is not 0 to 31; its collider uses layer 0", c.GetGameObject().GetPath(),
                     layer);
    r.layer = LayerTable::OrDefault(c.GetGameObject().GetLayer());
    records_.Colliders().List(link.handle);
    Place(r);
}

void PhysicsMembership::RemoveCollider(PhysicsLink& link) {
    ColliderRecord* found = FindCollider(link);
    if (!found || found->id == 0) return;
    ColliderRecord& c = *found;
    // Saved now, because the id and the body are cleared before EndAll needs them.
    const uint32_t oldId = c.id;
    GameObject* bodyObject = c.body ? &c.body->rigidbody->GetGameObject() : nullptr;
    // Bodies resting on it must notice it is gone.
    WakeTouching(c);
    Unplace(c);
    c.shape.reset();
    records_.Colliders().Unlist(link.handle);
    // Forget scans every ignored pair, so it runs only for colliders that have some.
    if (c.ignoreCount > 0) {
        rules_.Forget(oldId);
        c.ignoreCount = 0;
    }
    c.id = 0;
    contacts_.EndAll(c, oldId, bodyObject);
}

// Builds the shape anew while keeping the id, so ignored pairs stay. Neighbours are woken before,
// when the old contacts and body still count, and again after, when the collider may have another
// body.
void PhysicsMembership::ReshapeCollider(ColliderRecord& c) {
    if (c.id == 0) return;
    WakeTouching(c);
    Unplace(c);
    // Place reuses a shape that is still there, so it must go first. It can go only after Unplace,
    // as the body's shape points at it until then.
    c.shape.reset();
    Place(c);
    WakeTouching(c);
}

void PhysicsMembership::BuildShape(ColliderRecord& c) {
    Collider& collider = *c.collider;
    const glm::vec3 scale = collider.GetTransform().GetLossyScale();
    const bool moving = c.body != nullptr;
    // The shape may be null, as for a mesh collider without a mesh. It is built from the absolute
    // scale, while the record keeps the signed one.
    c.shape = collider.BuildShape(Abs(scale), moving);
    c.builtCenter = collider.center;
    c.builtTrigger = collider.isTrigger;
    c.scale = scale;
    c.movingShape = moving;
}

// Picks the object that stands for the collider in contacts: the body's object when carried, else
// its own. bodyObject stays null when the two are the same.
void PhysicsMembership::SetContactSide(ColliderRecord& c) {
    GameObject& own = *c.gameObject;
    c.contactObject = c.body ? &c.body->rigidbody->GetGameObject() : &own;
    c.contactTransform = &c.contactObject->GetTransform();
    c.bodyObject = c.contactObject != &own ? c.contactObject : nullptr;
}

// Finds the carrying body, makes the shape if needed, and joins the collider to the world. Expects
// a collider that is not placed.
void PhysicsMembership::Place(ColliderRecord& c) {
    BodyRecord* rb = BodyAbove(*c.collider);
    c.body = rb;
    SetContactSide(c);
    // A shape left from before is reused unless the collider went from static to carried or back,
    // since a mesh collider builds a different shape for each.
    if (!c.shape || c.movingShape != (rb != nullptr)) BuildShape(c);
    if (rb) {
        // Kept sorted by id, so the order of the children does not depend on the order of placing:
        // with 4 and 9 in the list, 6 goes between them.
        auto& carried = rb->carried;
        carried.insert(std::upper_bound(carried.begin(), carried.end(), &c,
                                        [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; }),
                       &c);
    }
    // A collider without a shape stays in the carried list, where RebuildBody skips it.
    if (!c.shape) return;
    // Carried solids move as one with the body. Carried triggers fall through and get their own
    // object, so that they add nothing to the body's shape.
    if (rb && !c.collider->isTrigger) {
        RebuildBody(*rb);
        return;
    }
    PlaceOwnObject(c);
}

void PhysicsMembership::PlaceOwnObject(ColliderRecord& c) {
    c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // ShouldPair gets from the Bullet object to the record through these two, so they are set
    // before the object joins the world and can be paired.
    o.setUserIndex(PhysicsRecords::kColliderObject);
    o.setUserPointer(&c);
    const bool trigger = c.collider->isTrigger;
    int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Solids of static colliders stop bodies; triggers only report.
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Triggers carried by a body move every step; static colliders rest until they are moved.
    o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setWorldTransform(ColliderPose(*c.collider));
    // Both poses start equal, so Bullet does not see a jump from the origin.
    o.setInterpolationWorldTransform(o.getWorldTransform());
    const Transform& t = c.collider->GetTransform();
    c.placed = t.GetLocalToWorldMatrix();
    c.placedVersion = t.GetPoseVersion();
    world_.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    tree_.Add(o, trigger, c.body != nullptr);
}

// Undoes Place but keeps the shape for a later Place. The id is left alone.
void PhysicsMembership::Unplace(ColliderRecord& c) {
    BodyRecord* rb = c.body;
    // Bullet and the tree hold plain pointers to the object, so it leaves both before it is freed.
    if (c.object) {
        tree_.Remove(*c.object);
        world_.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    c.body = nullptr;
    SetContactSide(c);
    c.childIndex = -1;
    if (!rb) return;
    auto& carried = rb->carried;
    // Comes before RebuildBody, which makes the new shape from this list.
    carried.erase(std::remove(carried.begin(), carried.end(), &c), carried.end());
    // Only a collider that is part of the body's shape costs a rebuild; a trigger does not.
    // RemoveBody empties children beforehand to avoid one.
    if (std::find(rb->children.begin(), rb->children.end(), &c) != rb->children.end()) RebuildBody(*rb);
}

// Wakes the collider's own body and those of its contact partners. Static ones have no body and
// are skipped.
void PhysicsMembership::WakeTouching(const ColliderRecord& c) {
    auto wake = [](const ColliderRecord& x) {
        if (x.body && x.body->body) x.body->body->activate(true);
    };
    wake(c);
    if (c.id != 0) contacts_.ForEachPartner(c.id, wake);
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsMembership::AddBodyObject(BodyRecord& rb) {
    world_.addRigidBody(rb.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // The flags mean the same as in PlaceOwnObject: not a trigger, and moving.
    tree_.Add(*rb.body, false, true);
}

void PhysicsMembership::RemoveBodyObject(BodyRecord& rb) {
    // Without a broadphase handle the body is not in the world, so there is nothing to take out.
    if (!rb.body->getBroadphaseHandle()) return;
    tree_.Remove(*rb.body);
    world_.removeRigidBody(rb.body.get());
}

void PhysicsMembership::RefreshBody(BodyRecord& rb) {
    // A new broadphase proxy makes Bullet filter the body's pairs again, as the old pairs were
    // judged by the old settings.
    if (rb.body->getBroadphaseHandle()) world_.refreshBroadphaseProxy(rb.body.get());
    rb.body->activate(true);
}

void PhysicsMembership::ApplySettings(BodyRecord& rb) {
    if (rb.body && rb.applied.Apply(*rb.rigidbody, *rb.body, owner_.GetGravity())) RefreshBody(rb);
}

// Makes the body's shape, layer sums and child numbers anew from the carried list. The body is out
// of the world meanwhile, so that on its return the broadphase pairs it by the new layers and
// bounds.
void PhysicsMembership::RebuildBody(BodyRecord& rb) {
    RemoveBodyObject(rb);
    std::vector<ColliderRecord*>& children = rb.children;
    for (ColliderRecord* c : children)
        c->childIndex = -1;
    children.clear();
    rb.layerBits = 0;
    rb.collideMask = 0;
    const LayerTable& layers = rules_.GetLayers();
    for (ColliderRecord* c : rb.carried) {
        if (c->collider->isTrigger || !c->shape) continue;
        children.push_back(c);
        // Parts on layers 3 and 5 give 8 | 32 = 40, and the masks are joined the same way. These
        // sums are what ShouldPair reads.
        rb.layerBits |= 1u << c->layer;
        rb.collideMask |= layers.GetCollisionMask(c->layer);
    }
    // The old compound goes once the body points at the new shape.
    std::unique_ptr<btCollisionShape> old = std::move(rb.compound);
    const Collider* first = children.empty() ? nullptr : children[0]->collider;
    // A single shape can serve directly only if its pose is the body's own: same object and centre
    // at zero. An offset needs a compound even for one child.
    const bool alone = children.size() == 1 && &first->GetGameObject() == &rb.rigidbody->GetGameObject() &&
                       first->GetCenter() == glm::vec3(0);
    rb.whole = nullptr;
    if (children.empty()) {
        // A Bullet body needs a shape even with no solids, so the empty one stands in.
        rb.body->setCollisionShape(rb.empty.get());
    } else if (alone) {
        children[0]->childIndex = 0;
        rb.whole = children[0];
        rb.body->setCollisionShape(children[0]->shape.get());
    } else {
        // Children keep the pose relative to the body they have now.
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
        const Transform& bodyT = rb.rigidbody->GetTransform();
        const glm::vec3 bodyPosition = bodyT.GetPosition();
        const glm::quat inverse = glm::inverse(bodyT.GetRotation());
        for (size_t i = 0; i < children.size(); ++i) {
            ColliderRecord& c = *children[i];
            const Transform& t = c.collider->GetTransform();
            // Takes the collider's centre from world space into the body's frame. With an
            // unrotated body at (10, 0, 0), a centre at (12, 1, 0) becomes (2, 1, 0).
            const glm::vec3 position = inverse * (t.TransformPoint(c.collider->GetCenter()) - bodyPosition);
            const glm::quat rotation = glm::normalize(inverse * t.GetRotation());
            compound->addChildShape(ToBt(position, rotation), c.shape.get());
            // Equals the child's number in the compound, because children are added in list order.
            c.childIndex = static_cast<int32_t>(i);
        }
        rb.body->setCollisionShape(compound.get());
        rb.compound = std::move(compound);
    }
    old.reset();
    rb.applied.ForgetMass();  // inertia follows the new shape
    ApplySettings(rb);
    AddBodyObject(rb);
    rb.body->activate(true);
}

void PhysicsMembership::AddBody(Rigidbody& rb, PhysicsLink& link) {
    BodyRecord* found = FindBody(link);
    if (!found) {
        link = {&owner_, records_.Bodies().Create()};
        found = records_.Bodies().Find(link.handle);
        found->rigidbody = &rb;
        found->transform = &rb.GetTransform();
        found->link = &link;
    }
    BodyRecord& r = *found;
    if (r.id != 0) return;
    // What the body was given while out of the world.
    const glm::vec3 velocity = rb.GetVelocity();
    const glm::vec3 angularVelocity = rb.GetAngularVelocity();
    // Set before the colliders below are looked at, so that BodyAbove can find this body.
    r.id = records_.NextId();
    records_.Bodies().List(link.handle);
    r.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.empty.get());
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserIndex(PhysicsRecords::kBodyObject);
    r.body->setUserPointer(&r);
    ReadPose(rb.GetTransform(), r.syncedPosition, r.syncedRotation);
    r.body->setWorldTransform(ToBt(r.syncedPosition, r.syncedRotation));
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    // The record may have served an earlier Bullet body, and this one is new.
    r.applied.Reset();
    ApplySettings(r);
    // A factor of 0 drops the speed on that axis: (3, 2, 0) times (1, 0, 1) leaves (3, 0, 0).
    r.body->setLinearVelocity(ToBt(velocity) * r.body->getLinearFactor());
    r.body->setAngularVelocity(ToBt(angularVelocity) * r.body->getAngularFactor());
    AddBodyObject(r);
    // Colliders below that were static, or carried by a body further up, now ride on this one.
    // A body enabled before its colliders (a pooled object coming back) has none of them yet.
    if (HasCollidersToCarry(rb.GetGameObject(), r))
        for (Collider* c : rb.GetGameObject().GetComponentsInChildren<Collider>()) {
            ColliderRecord* cr = FindCollider(c->GetPhysicsLink());
            // Skips colliders that are out of the world, already on this body, or carried by a
            // nearer body in between.
            if (!cr || cr->id == 0 || cr->body == &r || BodyAbove(*c) != &r) continue;
            // Takes the collider off its former body, if it had one, before Place puts it on this
            // one.
            Unplace(*cr);
            Place(*cr);
            WakeTouching(*cr);
        }
    for (WheelCollider* w : rb.GetGameObject().GetComponentsInChildren<WheelCollider>()) {
        WheelRecord* wr = FindWheel(w->GetPhysicsLink());
        if (!wr || !records_.Wheels().IsListed(w->GetPhysicsLink().handle) || BodyAbove(*w) != &r) continue;
        // A wheel is in one body's list at a time, so it leaves the old list first.
        if (wr->body) {
            auto& list = wr->body->wheels;
            list.erase(std::remove(list.begin(), list.end(), wr), list.end());
        }
        wr->body = &r;
        r.wheels.push_back(wr);
    }
}

// A quick look that stops at the first match and builds no list. It may say true for a collider
// that a nearer body carries, which the loop in AddBody then sorts out.
bool PhysicsMembership::HasCollidersToCarry(const GameObject& go, const BodyRecord& rb) const {
    if (!go.IsActiveInHierarchy()) return false;
    for (const auto& component : go.GetComponents())
        if (const auto* c = dynamic_cast<const Collider*>(component.get()))
            if (const ColliderRecord* cr = FindCollider(c->GetPhysicsLink()); cr && cr->id != 0 && cr->body != &rb)
                return true;
    const Transform& t = go.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
        if (HasCollidersToCarry(t.GetChild(i).GetGameObject(), rb)) return true;
    return false;
}

// Takes the body out and frees its Bullet parts, but leaves the record for a later AddBody.
void PhysicsMembership::RemoveBody(PhysicsLink& link) {
    BodyRecord* found = FindBody(link);
    if (!found || found->id == 0) return;
    BodyRecord& rb = *found;
    // Done first, while the colliders still have their contacts and their body.
    for (const ColliderRecord* c : rb.children)
        WakeTouching(*c);
    // From here on BodyAbove passes over this body and finds the next one up.
    rb.id = 0;
    RemoveBodyObject(rb);
    records_.Bodies().Unlist(link.handle);
    // Its colliders fall back to a body further up, or become static; the body is not rebuilt.
    // When the body's object is going inactive they leave the world a moment later themselves,
    // so they are only taken out; the body further up is woken as their leaving would.
    const bool leaving = !rb.rigidbody->GetGameObject().IsActiveInHierarchy();
    std::vector<ColliderRecord*>& carried = carriedScratch_;
    // Works on a copy, since Unplace edits the carried list. With both lists of the body empty,
    // Unplace finds no child and does not rebuild it.
    carried.assign(rb.carried.begin(), rb.carried.end());
    rb.carried.clear();
    rb.children.clear();
    rb.whole = nullptr;
    for (ColliderRecord* c : carried) {
        Unplace(*c);
        if (!leaving) {
            // With no body further up the collider becomes static, and a mesh collider goes from
            // its hull to the exact triangles.
            Place(*c);
        } else if (BodyRecord* up = BodyAbove(*c->collider)) {
            up->body->activate(true);
        }
    }
    carried.clear();
    // Out of the world, the body is never found again for its own wheels.
    for (WheelRecord* w : rb.wheels) {
        w->body = BodyAbove(*w->wheel);
        if (w->body) w->body->wheels.push_back(w);
    }
    rb.wheels.clear();
    // The Bullet body goes before its shapes, as it holds a plain pointer to one of them.
    rb.body.reset();
    rb.compound.reset();
    rb.empty.reset();
}

// ---------------------------------------------------------------------------------------------
// Wheels

void PhysicsMembership::AddWheel(WheelCollider& w, PhysicsLink& link) {
    WheelRecord* found = FindWheel(link);
    if (!found) {
        link = {&owner_, records_.Wheels().Create()};
        found = records_.Wheels().Find(link.handle);
        found->wheel = &w;
        found->link = &link;
    }
    // Being listed is the whole of a wheel's membership: it has no Bullet object and no place in
    // the tree.
    if (records_.Wheels().IsListed(link.handle)) return;
    records_.Wheels().List(link.handle);
    found->body = BodyAbove(w);
    if (found->body) found->body->wheels.push_back(found);
}

void PhysicsMembership::RemoveWheel(PhysicsLink& link) {
    WheelRecord* found = FindWheel(link);
    if (!found || !records_.Wheels().IsListed(link.handle)) return;
    records_.Wheels().Unlist(link.handle);
    if (found->body) {
        auto& list = found->body->wheels;
        list.erase(std::remove(list.begin(), list.end(), found), list.end());
        found->body = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Records

void PhysicsMembership::ReleaseCollider(PhysicsLink& link) {
    if (!FindCollider(link)) return;
    // Leaves the world while the handle still finds the record. Emptying the link afterwards makes
    // a later Add start with a new record.
    RemoveCollider(link);
    records_.Colliders().Destroy(link.handle);
    link = {};
}

void PhysicsMembership::ReleaseBody(PhysicsLink& link) {
    if (!FindBody(link)) return;
    RemoveBody(link);
    records_.Bodies().Destroy(link.handle);
    link = {};
}

void PhysicsMembership::ReleaseWheel(PhysicsLink& link) {
    if (!FindWheel(link)) return;
    RemoveWheel(link);
    records_.Wheels().Destroy(link.handle);
    link = {};
}

// For the end of the world: takes the Bullet objects out without rebuilding bodies, waking
// neighbours or ending contacts. Links are emptied through the records, so components that live
// longer find nothing.
void PhysicsMembership::DetachAll() {
    records_.Colliders().ForEach([&](ColliderRecord& c) {
        if (c.object) world_.removeCollisionObject(c.object.get());
        c.id = 0;
        *c.link = {};
    });
    records_.Bodies().ForEach([&](BodyRecord& rb) {
        // A record can exist with no Bullet body, when its component is out of the world.
        if (rb.body && rb.body->getBroadphaseHandle()) world_.removeRigidBody(rb.body.get());
        rb.id = 0;
        *rb.link = {};
    });
    records_.Wheels().ForEach([](WheelRecord& w) { *w.link = {}; });
}

}  // namespace sky
