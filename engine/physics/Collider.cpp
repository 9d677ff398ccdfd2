#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Register.h"

namespace sky {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (world_ && id_ != 0) world_->ReshapeCollider(*this);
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

Bounds Collider::GetBounds() const {
    if (id_ == 0 || !shape_) return {};
    btVector3 lo, hi;
    if (object_) {
        shape_->getAabb(object_->getWorldTransform(), lo, hi);
    } else if (body_ && body_->body_ && childIndex_ >= 0) {
        btTransform pose = body_->body_->getWorldTransform();
        if (body_->compound_)
            pose =
                pose * static_cast<const btCompoundShape&>(*body_->compound_).getChildTransform(childIndex_);
        shape_->getAabb(pose, lo, hi);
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
