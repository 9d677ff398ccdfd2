#include "engine/physics/PhysicsRecords.h"

#include <btBulletDynamicsCommon.h>

namespace sky {

PhysicsRecords::PhysicsRecords() = default;
PhysicsRecords::~PhysicsRecords() = default;

ColliderRecord* PhysicsRecords::ColliderAt(const btCollisionObject& object, int childIndex) {
    if (object.getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(object.getUserPointer());
    const BodyRecord* rb = BodyAt(object);
    if (!rb || rb->children.empty()) return nullptr;
    if (!rb->compound) return rb->children[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(rb->children.size())) return nullptr;
    return rb->children[static_cast<size_t>(childIndex)];
}

BodyRecord* PhysicsRecords::BodyAt(const btCollisionObject& object) {
    return object.getUserIndex() == kBodyObject ? static_cast<BodyRecord*>(object.getUserPointer()) : nullptr;
}

bool PhysicsRecords::IsCompoundObject(const btCollisionObject& object) {
    const BodyRecord* rb = BodyAt(object);
    return rb && rb->compound;
}

}  // namespace sky
