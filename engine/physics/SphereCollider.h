#pragma once
#include "engine/physics/Collider.h"

namespace sky {

/// A sphere collider; its radius may change at run time.
class SphereCollider final : public Collider {
public:
    /// Configured: in the object's local space (the largest axis of the scale applies).
    float radius = 0.5f;

    [[nodiscard]] float GetRadius() const { return radius; }
    /// Changes the radius; overlaps and contacts follow from the next query or step.
    void SetRadius(float r);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool moving) override;
    [[nodiscard]] bool ShapeFieldsChanged() const override;

private:
    float builtRadius_ = 0;
};

}  // namespace sky
