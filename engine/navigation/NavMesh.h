#pragma once
#include <glm/vec3.hpp>

#include <string_view>

#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace sky {

/// Queries on the running game's navmesh. Area mask bit i stands for area i; kAllAreas takes any.
/// Before a bake every query finds nothing.
class NavMesh {
public:
    static constexpr int kAllAreas = -1;

    /// Nearest mesh point within `maxDistance` of `point` on an area of `areaMask`.
    static bool SamplePosition(const glm::vec3& point, float maxDistance, int areaMask, NavMeshHit& hit);
    /// Path over the mesh; true for complete and partial paths, false (PathInvalid) when the start
    /// is off the mesh.
    static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshPath& path);
    /// Walks the mesh surface from `from` towards `to`; true when a mesh edge stops it first.
    static bool Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshHit& hit);
    /// Area index of a name from the settings, or -1 for an unknown name.
    [[nodiscard]] static int GetAreaFromName(std::string_view name);
    /// Path cost per unit length of an area (1 for an index out of range).
    [[nodiscard]] static float GetAreaCost(int area);
    /// Costs below 1 or out-of-range areas are refused with a log line.
    static void SetAreaCost(int area, float cost);
};

}  // namespace sky
