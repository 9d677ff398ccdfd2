#pragma once
#include "engine/physics/Collider.h"

namespace sky {

/// A capsule collider: a cylinder with half-sphere ends along one local axis.
class CapsuleCollider final : public Collider {
public:
    /// Configured: radius of the cylinder and the ends.
    float radius = 0.5f;
    /// Configured: total length including both ends.
    float height = 2;
    /// Configured: axis of the capsule, 0 X, 1 Y, 2 Z.
    int direction = 1;

    /// The setters rebuild the capsule at once.
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool moving) override;
    [[nodiscard]] bool ShapeFieldsChanged() const override;

private:
    float builtRadius_ = 0;
    float builtHeight_ = 0;
    int builtDirection_ = 1;
};

}  // namespace sky
