/*
 * Extracts six planes from a matrix and tests boxes against them, one plane at a time.
 */
#include "engine/foundation/Frustum.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace sky {

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // GLM stores columns, so a row takes one element from each.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& p : f.planes) {
        const float len = glm::length(glm::vec3(p));
        // Dividing d as well keeps the plane in place and makes p.w a true distance.
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        // Distance of the box's farthest corner along the plane normal.
        const float reach =
            std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        // A centre 3 units outside with a reach of 2 gives -1: rejected.
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

}  // namespace sky
