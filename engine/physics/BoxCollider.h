#pragma once
#include "engine/physics/Collider.h"

namespace sky {

/// A box collider.
class BoxCollider final : public Collider {
public:
    /// Configured: edge lengths in the object's local space.
    glm::vec3 size{1};

    [[nodiscard]] const glm::vec3& GetSize() const { return size; }
    /// Resizes the box at once.
    void SetSize(const glm::vec3& edges);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool moving) override;
    [[nodiscard]] bool ShapeFieldsChanged() const override;

private:
    glm::vec3 builtSize_{0};
};

}  // namespace sky
