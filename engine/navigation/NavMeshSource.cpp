/*
 * Turns a component's box or triangle list into world-space triangles with an area each and
 * appends them to geometry that several sources can share. Vertices go in first, then indices
 * shifted past those already there, and finally Admit keeps the batch or takes it out whole.
 * Enabling and disabling the component adds it to and removes it from the navigation world.
 */
#include "engine/navigation/NavMeshSource.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <string>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationWorld.h"

namespace sky {
namespace {

// Box corners by bit (x, y, z = bits 0, 1, 2) and faces wound outward.
constexpr int kBoxFaces[6][4] = {{4, 6, 2, 0}, {3, 7, 5, 1}, {1, 5, 4, 0},
                                 {6, 7, 3, 2}, {2, 3, 1, 0}, {5, 7, 6, 4}};

}  // namespace

bool NavMeshSource::AppendGeometry(NavMeshBaker::Geometry& g, const NavigationSettings& settings) const {
    // Solid unless proven walkable: a walkable source with area 1 stays solid, and one with area
    // 40 is logged and baked as area 0. The narrowing cast happens only after the range check.
    uint8_t bakeArea = NavMeshBaker::kSolid;
    if (area < 0 || area >= NavigationSettings::kAreaCount) {
        Log::Error("NavMeshSource on {}: area {} is outside 0..{}; baked as Walkable",
                   GetGameObject().GetPath(), area, NavigationSettings::kAreaCount - 1);
        bakeArea = walkable ? NavigationSettings::kWalkableArea : NavMeshBaker::kSolid;
    } else if (walkable && area != NavigationSettings::kNotWalkableArea) {
        bakeArea = static_cast<uint8_t>(area);
    }

    // Checked before anything is appended, so this return leaves `g` untouched.
    if (shape != NavMeshSourceShape::Box && shape != NavMeshSourceShape::Triangles) {
        Log::Error("NavMeshSource on {}: unknown shape {}; nothing baked", GetGameObject().GetPath(),
                   static_cast<int>(shape));
        return false;
    }

    const glm::mat4& world = GetTransform().GetLocalToWorldMatrix();
    // A mirroring transform turns faces inside out; swapping two corners turns them back.
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0;
    // Marks where this source begins, for Admit to roll back to. There is one area per triangle,
    // so areas.size() is the triangle count. With 100 vertices present, local index 2 becomes 102.
    const size_t firstVertex = g.vertices.size();
    const size_t firstTriangle = g.areas.size();
    const auto base = static_cast<int>(firstVertex);
    auto addTriangle = [&](int a, int b, int c) {
        g.indices.push_back(base + a);
        g.indices.push_back(base + (mirrored ? c : b));
        g.indices.push_back(base + (mirrored ? b : c));
        g.areas.push_back(bakeArea);
    };

    if (shape == NavMeshSourceShape::Box) {
        // A negative size gives the same box as a positive one; without abs the corners would swap
        // sides and the faces could turn inward.
        const glm::vec3 half = glm::abs(size) * 0.5f;
        // Corner 5 is binary 101, giving +x, -y, +z, which is the numbering kBoxFaces relies on.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                  corner & 4 ? half.z : -half.z);
            g.vertices.emplace_back(world * glm::vec4(center + local, 1.0f));
        }
        // Splits each face along one diagonal: {3, 7, 5, 1} becomes 3, 7, 5 and 3, 5, 1.
        for (const auto& f : kBoxFaces) {
            addTriangle(f[0], f[1], f[2]);
            addTriangle(f[0], f[2], f[3]);
        }
    } else {
        // Integer division drops the remainder: 10 vertices give 9, so the last one is ignored.
        const size_t whole = triangles.size() / 3 * 3;
        if (whole != triangles.size())
            Log::Error("NavMeshSource on {}: {} vertices are not whole triangles; the last {} are ignored",
                       GetGameObject().GetPath(), triangles.size(), triangles.size() - whole);
        for (size_t i = 0; i < whole; ++i)
            g.vertices.emplace_back(world * glm::vec4(triangles[i], 1.0f));
        for (size_t i = 0; i < whole; i += 3) {
            const int at = static_cast<int>(i);
            addTriangle(at, at + 1, at + 2);
        }
    }
    std::string reason;
    if (NavMeshBaker::Admit(g, firstVertex, firstTriangle, settings, reason)) return true;
    Log::Error("NavMeshSource on {}: {}; left out of the navmesh", GetGameObject().GetPath(), reason);
    return false;
}

void NavMeshSource::OnEnable() {
    NavigationWorld::Get().AddSource(*this);
}

void NavMeshSource::OnDisable() {
    // The world may already be gone, and then there is nothing to be removed from.
    if (NavigationWorld* world = NavigationWorld::TryGet()) world->RemoveSource(*this);
}

SKY_REGISTER(NavMeshSource, sky::Component) {
    type.Field("shape", &NavMeshSource::shape)
        .Field("size", &NavMeshSource::size)
        .Field("center", &NavMeshSource::center)
        .Field("triangles", &NavMeshSource::triangles)
        .Field("area", &NavMeshSource::area)
        .Field("walkable", &NavMeshSource::walkable);
}

}  // namespace sky
