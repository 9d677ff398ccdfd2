#pragma once
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/foundation/Bounds.h"
#include "engine/physics/PhysicsHandle.h"

class btCollisionShape;

namespace sky {

class Rigidbody;
struct ColliderRecord;

/// A volume that touches other colliders, fires trigger contacts or is found by queries.
/// Without a rigidbody on its object or a parent it is static; with one, a solid collider becomes
/// part of that body's shape and a trigger follows the body. Shapes use the object's world scale.
/// The setters rebuild the shape at once; fields written directly are picked up at the next step.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// Configured: reports trigger contacts and lets everything pass through.
    bool isTrigger = false;
    /// Configured: offset of the shape in the object's local space.
    glm::vec3 center{0};

    [[nodiscard]] bool IsTrigger() const { return isTrigger; }
    /// Turns the collider into a trigger or back; current contacts end and begin as the other kind.
    void SetTrigger(bool trigger);
    [[nodiscard]] const glm::vec3& GetCenter() const { return center; }
    /// Moves the shape within the object.
    void SetCenter(const glm::vec3& offset);

    /// The body that moves this collider, or nullptr for a static collider.
    [[nodiscard]] Rigidbody* GetAttachedRigidbody() const;
    /// World box around the collider where the physics world last placed it (empty when disabled).
    [[nodiscard]] Bounds GetBounds() const;
    /// True while the collider takes part in the physics world.
    [[nodiscard]] bool IsInWorld() const { return GetPhysicsId() != 0; }
    /// Number given each time the collider joins the world (0 outside it); orders contact callbacks.
    [[nodiscard]] uint32_t GetPhysicsId() const;
    /// Where the physics world keeps the collider's record (empty before it first joins one).
    [[nodiscard]] const PhysicsLink& GetPhysicsLink() const { return link_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// The shape for the current fields at world scale `scale`, centred on the origin; nullptr
    /// when the fields describe nothing. `moving` is true when a rigidbody carries the shape.
    /// Remembers the fields it used, for ShapeFieldsChanged.
    [[nodiscard]] virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale,
                                                                       bool moving) = 0;
    /// True when the subclass's shaping fields differ from those of the last BuildShape (a direct write).
    [[nodiscard]] virtual bool ShapeFieldsChanged() const = 0;
    /// Call after a field that shapes the collider changed, to rebuild it in the world.
    void ShapeChanged();

private:
    // Builds the shape and notices direct writes through the two hooks above.
    friend class PhysicsMembership;

    [[nodiscard]] ColliderRecord* Record() const;

    PhysicsLink link_;
};

}  // namespace sky
