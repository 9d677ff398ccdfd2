/*
 * Builds the five built-in shapes as indexed triangles and keeps one fine and one coarse set for
 * the life of the program. Round shapes start as a profile of radius and height that is revolved
 * around +Y, while flat faces and caps are laid down directly. The helpers append their vertices
 * first and then pass indices to a common triangle step, which settles the winding from the
 * normals, so none of them has to order its corners with care.
 */
#include "engine/render/PrimitiveMesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace sky {
namespace {
constexpr int kSlices = 24;
constexpr int kHemisphereRings = 8;

/// Latitudes from `from` to `to` (radians, -pi/2 at the bottom) in `rings` equal steps, both ends included.
void AppendArc(std::vector<float>& lat, float from, float to, int rings) {
    // Writes `rings` + 1 values, so `rings` must be at least 1 for the division.
    for (int i = 0; i <= rings; ++i)
        lat.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(rings));
}
}  // namespace

// The order here has to follow the values of PrimitiveType, because the getters use the type
// directly as an index.
std::array<PrimitiveMesh, 5> PrimitiveMesh::BuildAll(int slices, int rings) {
    return {Build(PrimitiveType::Box, slices, rings), Build(PrimitiveType::Sphere, slices, rings),
            Build(PrimitiveType::Capsule, slices, rings), Build(PrimitiveType::Cylinder, slices, rings),
            Build(PrimitiveType::Plane, slices, rings)};
}

const PrimitiveMesh& PrimitiveMesh::Get(PrimitiveType type) {
    static const std::array<PrimitiveMesh, 5> meshes = BuildAll(kSlices, kHemisphereRings);
    const auto index = static_cast<size_t>(type);
    // A value outside the enum falls back to the box; a negative one turns into a huge index in
    // the cast and fails the same test.
    return index < meshes.size() ? meshes[index] : meshes[0];
}

const PrimitiveMesh& PrimitiveMesh::GetCoarse(PrimitiveType type) {
    static const std::array<PrimitiveMesh, 5> meshes = BuildAll(kSlices / 2, kHemisphereRings / 2);
    const auto index = static_cast<size_t>(type);
    return index < meshes.size() ? meshes[index] : meshes[0];
}

PrimitiveMesh PrimitiveMesh::Build(PrimitiveType type, int slices, int rings) {
    PrimitiveMesh mesh;
    switch (type) {
        case PrimitiveType::Sphere: {
            std::vector<float> lat;
            // Runs from pole to pole, so 8 rings per hemisphere give 16 steps and 17 profile
            // points.
            AppendArc(lat, -glm::half_pi<float>(), glm::half_pi<float>(), 2 * rings);
            std::vector<ProfilePoint> profile;
            for (size_t i = 0; i < lat.size(); ++i) {
                const float a = lat[i];
                profile.push_back({0.5f * std::cos(a),
                                   0.5f * std::sin(a),
                                   {std::cos(a), std::sin(a)},
                                   static_cast<float>(i) / static_cast<float>(lat.size() - 1)});
            }
            mesh.AddLathe(profile, slices);
            break;
        }
        case PrimitiveType::Capsule: {
            // Two half spheres of radius 0.5 whose centres sit 0.5 above and below the pivot; the
            // straight side joins their equators.
            std::vector<float> lat;
            AppendArc(lat, -glm::half_pi<float>(), 0, rings);
            // The equator is now in the list twice, at indices `rings` and `rings` + 1. The pair
            // becomes the two ends of the straight side.
            AppendArc(lat, 0, glm::half_pi<float>(), rings);
            std::vector<ProfilePoint> profile;
            for (size_t i = 0; i < lat.size(); ++i) {
                const float a = lat[i];
                // With 8 rings, point 8 gets y = -0.5 and point 9 gets y = 0.5 at the same radius.
                // The texture's v follows height over the range -1 to 1, so these two land at 0.25
                // and 0.75.
                const float centerY = i <= static_cast<size_t>(rings) ? -0.5f : 0.5f;
                const float y = centerY + 0.5f * std::sin(a);
                profile.push_back({0.5f * std::cos(a), y, {std::cos(a), std::sin(a)}, (y + 1) * 0.5f});
            }
            mesh.AddLathe(profile, slices);
            break;
        }
        case PrimitiveType::Cylinder:
            // The side and the caps have separate vertices along the rim, which keeps the edge
            // sharp: one normal points outwards, the other up or down.
            mesh.AddLathe({{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, slices);
            mesh.AddDisc(0.5f, 1, true, slices);
            mesh.AddDisc(0.5f, -1, false, slices);
            break;
        case PrimitiveType::Plane:
            mesh.AddPlane();
            break;
        case PrimitiveType::Box:
        default:
            mesh.AddBox();
            break;
    }
    return mesh;
}

void PrimitiveMesh::AddBox() {
    // Each face: its normal and the direction of its picture's up; the picture's right is
    // cross(n, up), the viewer's right in a left-handed world, so pictures read unmirrored.
    struct Face {
        glm::vec3 n, up;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
    };
    // Faces share no vertices, since each corner needs a different normal and uv per face. That
    // makes 24 vertices and 12 triangles.
    for (const Face& f : faces) {
        const auto base = static_cast<uint32_t>(vertices_.size());
        const glm::vec3 right = glm::cross(f.n, f.up);
        const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const glm::vec2& c : corners)
            vertices_.push_back({f.n * 0.5f + (c.x - 0.5f) * right + (c.y - 0.5f) * f.up, f.n, c});
        AddTriangle(base, base + 1, base + 2);
        AddTriangle(base, base + 2, base + 3);
    }
}

void PrimitiveMesh::AddPlane() {
    const auto base = static_cast<uint32_t>(vertices_.size());
    const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& c : corners)
        vertices_.push_back({{(c.x - 0.5f) * 10, 0, (c.y - 0.5f) * 10}, {0, 1, 0}, c});
    // In this order the cross product is (10, 0, 0) x (10, 0, 10) = (0, -100, 0), against the
    // upward normal, so AddTriangle swaps the last two corners.
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

void PrimitiveMesh::AddLathe(const std::vector<ProfilePoint>& profile, int slices) {
    const auto base = static_cast<uint32_t>(vertices_.size());
    // One vertex more than there are slices: the first and last share a position but need u = 0
    // and u = 1, or the texture would run backwards across the last slice.
    const auto ring = static_cast<uint32_t>(slices + 1);
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= slices; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(slices);
            const float phi = u * glm::two_pi<float>();
            const glm::vec3 around(std::cos(phi), 0, std::sin(phi));
            vertices_.push_back({around * p.radius + glm::vec3(0, p.y, 0),
                                 glm::normalize(around * p.normal.x + glm::vec3(0, p.normal.y, 0)),
                                 {u, p.v}});
        }
    }
    for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            // a and b are neighbours on the lower-numbered ring, d and c the ones beside them on
            // the next. With 24 slices a ring has 25 vertices, so a = 0 gives b = 1, c = 26 and d
            // = 25.
            const uint32_t a = base + r * ring + s, b = a + 1, c = a + ring + 1, d = a + ring;
            AddTriangle(a, b, c);
            AddTriangle(a, c, d);
        }
    }
}

void PrimitiveMesh::AddDisc(float radius, float y, bool up, int slices) {
    const glm::vec3 normal(0, up ? 1.f : -1.f, 0);
    const auto center = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= slices; ++s) {
        const float phi = static_cast<float>(s) / static_cast<float>(slices) * glm::two_pi<float>();
        const glm::vec2 c(std::cos(phi), std::sin(phi));
        // Seen from below, +X is on the viewer's left.
        vertices_.push_back(
            {{c.x * radius, y, c.y * radius}, normal, {0.5f + (up ? 0.5f : -0.5f) * c.x, 0.5f + 0.5f * c.y}});
    }
    // A fan around the centre. The rim repeats its first point at the end, so the last index,
    // center + 1 + `slices`, still exists.
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s)
        AddTriangle(center, center + 1 + s, center + 2 + s);
}

// All three vertices must already be stored, as their positions and normals decide the result.
void PrimitiveMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex &va = vertices_[a], &vb = vertices_[b], &vc = vertices_[c];
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // The squared length of the cross product is near zero when two corners meet, as at a pole
    // where a whole ring shrinks to a point. Such a triangle has no usable direction to test
    // below.
    if (glm::dot(face, face) < 1e-12f) return;
    // Summing the three normals gives the outward side even on curved surfaces, where they differ
    // from corner to corner.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

}  // namespace sky
