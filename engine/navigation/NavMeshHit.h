#pragma once
#include <glm/vec3.hpp>

namespace sky {

/// Result of a navmesh point or ray query.
struct NavMeshHit {
    /// The point on the mesh (the nearest point, or where a ray stopped).
    glm::vec3 position{0.0f};
    /// Up for nearest points; the wall's normal for ray hits.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// From the query point (or the ray's start) to `position`.
    float distance = 0.0f;
    /// Area mask of the polygon found (bit of its area).
    int mask = 0;
    /// Something was found.
    bool hit = false;
};

}  // namespace sky
