#pragma once
#include <glm/vec3.hpp>

#include <vector>
#include "engine/foundation/EnumBounds.h"

namespace sky {

/// Whether a computed path reaches its target.
enum class NavMeshPathStatus {
    /// Ends at the target.
    PathComplete = 0,
    /// Ends at the reachable point nearest the target (target off the mesh or cut off).
    PathPartial = 1,
    /// No path: the start is off the mesh, or there is no mesh.
    PathInvalid = 2,
};
SKY_ENUM_RANGE(NavMeshPathStatus, PathComplete, PathInvalid)

/// Corners of a path on the navmesh, start first.
struct NavMeshPath {
    std::vector<glm::vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    /// Sum of the corner-to-corner distances.
    [[nodiscard]] float GetLength() const;
    /// No corners, PathInvalid.
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

}  // namespace sky
