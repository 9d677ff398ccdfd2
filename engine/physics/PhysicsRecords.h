#pragma once
// For the physics module's sources only (Bullet's headers are not visible to game code).
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstdint>

#include "engine/physics/BodyRecord.h"
#include "engine/physics/ColliderRecord.h"
#include "engine/physics/HandleTable.h"
#include "engine/physics/WheelRecord.h"

namespace sky {

/// A physics world's records of its colliders, bodies and wheels, by handle. Each Bullet object
/// of the world points back at its record: its user index says which kind, its user pointer is the
/// ColliderRecord (a static collider's or a trigger's own object) or the BodyRecord.
class PhysicsRecords {
public:
    /// User index of a collider's own Bullet object.
    static constexpr int kColliderObject = 1;
    /// User index of a body's Bullet object, carrying its solid colliders.
    static constexpr int kBodyObject = 2;

    PhysicsRecords();
    ~PhysicsRecords();
    PhysicsRecords(const PhysicsRecords&) = delete;
    PhysicsRecords& operator=(const PhysicsRecords&) = delete;

    /// Records of colliders, listed while in the world.
    [[nodiscard]] HandleTable<ColliderRecord>& Colliders() { return colliders_; }
    [[nodiscard]] const HandleTable<ColliderRecord>& Colliders() const { return colliders_; }
    /// Records of rigidbodies, listed while in the world.
    [[nodiscard]] HandleTable<BodyRecord>& Bodies() { return bodies_; }
    [[nodiscard]] const HandleTable<BodyRecord>& Bodies() const { return bodies_; }
    /// Records of wheels, listed while in the world.
    [[nodiscard]] HandleTable<WheelRecord>& Wheels() { return wheels_; }

    /// A new registration number for a collider or body joining the world.
    [[nodiscard]] uint32_t NextId() { return nextId_++; }

    /// Collider hit at part `childIndex` of a Bullet object of the world, or nullptr.
    [[nodiscard]] static ColliderRecord* ColliderAt(const btCollisionObject& object, int childIndex) {
        if (object.getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(object.getUserPointer());
        const BodyRecord* rb = BodyAt(object);
        if (!rb) return nullptr;
        if (!rb->compound) return rb->whole;
        if (childIndex < 0 || childIndex >= static_cast<int>(rb->children.size())) return nullptr;
        return rb->children[static_cast<size_t>(childIndex)];
    }
    /// The body of a Bullet object of the world that is a body, or nullptr.
    [[nodiscard]] static BodyRecord* BodyAt(const btCollisionObject& object) {
        return object.getUserIndex() == kBodyObject ? static_cast<BodyRecord*>(object.getUserPointer()) : nullptr;
    }
    /// True for the object of a body made of several colliders (or of one offset collider).
    [[nodiscard]] static bool IsCompoundObject(const btCollisionObject& object) {
        const BodyRecord* rb = BodyAt(object);
        return rb && rb->compound;
    }

private:
    HandleTable<ColliderRecord> colliders_;
    HandleTable<BodyRecord> bodies_;
    HandleTable<WheelRecord> wheels_;
    uint32_t nextId_ = 1;
};

}  // namespace sky
