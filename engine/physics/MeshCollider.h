#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace sky {

/// A collider made of triangles. Static, it is the exact triangle mesh; carried by a rigidbody
/// (or any moving body) it is the convex hull of the vertices, as moving triangle meshes do not
/// collide soundly. An empty mesh takes no part.
class MeshCollider final : public Collider {
public:
    /// Configured: vertices in the object's local space.
    std::vector<glm::vec3> vertices;
    /// Configured: three vertex indexes per triangle.
    std::vector<int> indices;

    /// Replaces the mesh and rebuilds the collider.
    void SetMesh(std::vector<glm::vec3> meshVertices, std::vector<int> meshIndices);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool moving) override;
    [[nodiscard]] bool ShapeFieldsChanged() const override;

private:
    const glm::vec3* builtVertices_ = nullptr;
    const int* builtIndices_ = nullptr;
    size_t builtVertexCount_ = 0;
    size_t builtIndexCount_ = 0;
};

}  // namespace sky
