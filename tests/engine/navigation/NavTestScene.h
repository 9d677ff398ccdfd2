#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSource.h"

namespace sky::test {

/// Voxels make the mesh keep the agent radius from walls plus up to two cells more.
constexpr float kEdgeNear = 0.4f;
constexpr float kEdgeFar = 0.4f + 2 * 0.3f;
/// Mesh heights sit up to a cell height above the geometry.
constexpr float kHeightSlack = 0.25f;

/// A box source centred at `center` (world units).
inline NavMeshSource& AddBox(const std::string& name, const glm::vec3& center, const glm::vec3& size,
                             int area = NavigationSettings::kWalkableArea) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(center);
    NavMeshSource& source = go.AddComponent<NavMeshSource>();
    source.size = size;
    source.area = area;
    return source;
}

/// The small test town: ground of area 0 over x -20..20 (top at y 0), a strip of area 3 over
/// x 20..30, a thin wall along z -10..10 at x 0, and a 10-unit tower whose roof no path reaches.
inline void AddTestTown() {
    AddBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    AddBox("Strip", {25, -0.5f, 0}, {10, 1, 40}, 3);
    AddBox("Wall", {0, 1.5f, 0}, {0.5f, 3, 20});
    AddBox("Tower", {12, 5, 12}, {4, 10, 4});
}

}  // namespace sky::test
