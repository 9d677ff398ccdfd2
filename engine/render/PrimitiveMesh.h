#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/PrimitiveType.h"

namespace sky {

/// One corner of a drawn triangle.
struct MeshVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

/// The triangles of a built-in mesh, made in code at the sizes PrimitiveBounds gives. Every
/// triangle (a, b, c) has cross(b - a, c - a) along the outward normal, which the left-handed view
/// shows as clockwise on screen.
class PrimitiveMesh {
public:
    /// The mesh of that type, built on first use and kept.
    [[nodiscard]] static const PrimitiveMesh& Get(PrimitiveType type);
    /// The same shape with fewer facets (round meshes with half the slices and rings), built on
    /// first use and kept: enough for a shadow, at a fraction of the vertices.
    [[nodiscard]] static const PrimitiveMesh& GetCoarse(PrimitiveType type);

    [[nodiscard]] const std::vector<MeshVertex>& GetVertices() const { return vertices_; }
    /// Three indices per triangle.
    [[nodiscard]] const std::vector<uint32_t>& GetIndices() const { return indices_; }
    [[nodiscard]] int GetTriangleCount() const { return static_cast<int>(indices_.size() / 3); }

private:
    /// Round meshes with `slices` around and `rings` from a pole to the equator.
    [[nodiscard]] static PrimitiveMesh Build(PrimitiveType type, int slices, int rings);
    /// Every type in PrimitiveType's order.
    [[nodiscard]] static std::array<PrimitiveMesh, 5> BuildAll(int slices, int rings);

    /// One point of a surface of revolution around +Y: radius, height, outward normal in the
    /// (radius, height) plane and the v texture coordinate.
    struct ProfilePoint {
        float radius, y;
        glm::vec2 normal;
        float v;
    };

    void AddBox();
    void AddPlane();
    /// Revolves consecutive profile points into quads around +Y, `slices` around.
    void AddLathe(const std::vector<ProfilePoint>& profile, int slices);
    /// A flat disc at height `y` facing up (`up`) or down.
    void AddDisc(float radius, float y, bool up, int slices);
    /// Adds a triangle wound so that its face points along its corners' normals; skips degenerate
    /// ones (the poles of a revolved surface).
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace sky
