#pragma once
#include "engine/physics/Collider.h"

namespace sky {

/// An endless ground plane through the object's position (shifted by `center`), facing the
/// object's up axis. Static only: under a rigidbody it logs an error and takes no part.
class PlaneCollider final : public Collider {
protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool moving) override;
    [[nodiscard]] bool ShapeFieldsChanged() const override;
};

}  // namespace sky
