/*
 * Connects a collider component to its record in the physics world. Enabling, disabling, reshaping
 * and destruction go to the world's membership, while the getters look the record up through the
 * link on each call and give an empty answer when there is none.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Register.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsMembership.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace sky {

Collider::Collider() = default;

Collider::~Collider() {
    // The link has no world if the collider never joined one, and then there is nothing to
    // release.
    if (link_.world) link_.world->GetMembership().ReleaseCollider(link_);
}

ColliderRecord* Collider::Record() const {
    return link_.world ? link_.world->GetRecords().Colliders().Find(link_.handle) : nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().GetMembership().AddCollider(*this, link_);
}

void Collider::OnDisable() {
    if (link_.world) link_.world->GetMembership().RemoveCollider(link_);
}

void Collider::ShapeChanged() {
    // Outside the world nothing is rebuilt; the new values just stay in the fields.
    if (ColliderRecord* r = Record(); r && r->id != 0) link_.world->GetMembership().ReshapeCollider(*r);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& offset) {
    if (center == offset) return;
    center = offset;
    ShapeChanged();
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    const ColliderRecord* r = Record();
    return r && r->body ? r->body->rigidbody : nullptr;
}

uint32_t Collider::GetPhysicsId() const {
    const ColliderRecord* r = Record();
    return r ? r->id : 0;
}

Bounds Collider::GetBounds() const {
    const ColliderRecord* r = Record();
    if (!r || r->id == 0 || !r->shape) return {};
    btVector3 lo, hi;
    // Static colliders and triggers have their own object, whose transform places the shape
    // directly.
    if (r->object) {
        r->shape->getAabb(r->object->getWorldTransform(), lo, hi);
    } else if (r->body && r->body->body && r->childIndex >= 0) {
        // A carried solid is placed by its body. In a compound the child's offset is added: a body
        // at (10, 0, 0) without rotation and a child at (0, 1, 0) give (10, 1, 0). Without a
        // compound the body's pose is the shape's pose.
        btTransform pose = r->body->body->getWorldTransform();
        if (r->body->compound)
            pose = pose * static_cast<const btCompoundShape&>(*r->body->compound).getChildTransform(r->childIndex);
        r->shape->getAabb(pose, lo, hi);
    } else {
        return {};
    }
    return Bounds::FromMinMax(ToGlm(lo), ToGlm(hi));
}

SKY_REGISTER(Collider, sky::Component) {
    type.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .ReadOnly("inWorld", &Collider::IsInWorld);
}

}  // namespace sky
