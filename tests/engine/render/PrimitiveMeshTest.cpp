#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/render/PrimitiveMesh.h"

namespace sky {
namespace {

struct MeshCase {
    PrimitiveType type;
    const char* name;
    /// Area of the ideal surface; the tessellated one comes within a couple of percent.
    float area;
    /// Every face points away from the pivot (convex solids).
    bool solid;
};

const float kPi = glm::pi<float>();
const MeshCase kMeshes[] = {
    {PrimitiveType::Box, "Box", 6, true},
    {PrimitiveType::Sphere, "Sphere", kPi, true},
    // Two half spheres of diameter 1 and a 1 m side between them.
    {PrimitiveType::Capsule, "Capsule", kPi + kPi, true},
    {PrimitiveType::Cylinder, "Cylinder", 2 * kPi + kPi / 2, true},
    {PrimitiveType::Plane, "Plane", 100, false},
};

void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

/// The mesh fills the type's bounds with outward, clockwise triangles whose area comes within
/// `areaTolerance` (a fraction) of the ideal surface's.
void ExpectShape(const MeshCase& c, const PrimitiveMesh& mesh, float areaTolerance) {
    const auto& v = mesh.GetVertices();
    const auto& idx = mesh.GetIndices();
    ASSERT_GT(mesh.GetTriangleCount(), 0);
    ASSERT_EQ(idx.size() % 3, 0u);

    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& vertex : v) {
        lo = glm::min(lo, vertex.position);
        hi = glm::max(hi, vertex.position);
        EXPECT_NEAR(glm::length(vertex.normal), 1.f, 1e-4f);
        EXPECT_TRUE(vertex.uv.x >= 0 && vertex.uv.x <= 1 && vertex.uv.y >= 0 && vertex.uv.y <= 1);
    }
    const Bounds expected = PrimitiveBounds(c.type);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], expected.GetMin()[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], expected.GetMax()[axis], 1e-4f) << "axis " << axis;
    }

    float area = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        ASSERT_LT(idx[i], v.size());
        ASSERT_LT(idx[i + 1], v.size());
        ASSERT_LT(idx[i + 2], v.size());
        const MeshVertex &a = v[idx[i]], &b = v[idx[i + 1]], &d = v[idx[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        area += glm::length(face) * 0.5f;
        // Pictures read unmirrored from outside: a triangle clockwise on screen is clockwise in
        // its picture too (u right, v up), unless it maps to a sliver of the picture.
        const glm::vec2 du = b.uv - a.uv, dv = d.uv - a.uv;
        const float uvArea = du.x * dv.y - du.y * dv.x;
        if (std::abs(uvArea) > 1e-6f) {
            EXPECT_LT(uvArea, 0.f) << "triangle " << i / 3;
        }
        // The winding the renderer culls by agrees with the shading normals ...
        EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.f) << "triangle " << i / 3;
        // ... and, on a convex solid, with the outside.
        if (c.solid) {
            const glm::vec3 centroid = (a.position + b.position + d.position) / 3.f;
            EXPECT_GT(glm::dot(face, centroid), 0.f) << "triangle " << i / 3;
        } else {
            EXPECT_GT(face.y, 0.f);
        }
    }
    EXPECT_NEAR(area, c.area, c.area * areaTolerance);
}

TEST_P(PrimitiveMeshTest, FillsItsBoundsWithOutwardClockwiseTriangles) {
    ExpectShape(GetParam(), PrimitiveMesh::Get(GetParam().type), 0.02f);
}

TEST_P(PrimitiveMeshTest, CoarseMeshIsTheSameShapeInFewerTriangles) {
    const MeshCase& c = GetParam();
    const PrimitiveMesh& coarse = PrimitiveMesh::GetCoarse(c.type);
    ExpectShape(c, coarse, 0.05f);
    const int fine = PrimitiveMesh::Get(c.type).GetTriangleCount();
    if (c.type == PrimitiveType::Box || c.type == PrimitiveType::Plane)
        EXPECT_EQ(coarse.GetTriangleCount(), fine);
    else
        EXPECT_LE(coarse.GetTriangleCount() * 2, fine) << "round meshes lose at least half their triangles";
}

INSTANTIATE_TEST_SUITE_P(PrimitiveMesh, PrimitiveMeshTest, ::testing::ValuesIn(kMeshes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky
