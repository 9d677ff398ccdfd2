#include "engine/foundation/Bounds.h"

#include <glm/common.hpp>

#include <cmath>

namespace sky {

Bounds Bounds::FromMinMax(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(GetMin(), point), glm::max(GetMax(), point));
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // The new half size along each world axis is the absolute projection of the old one.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.f));
    glm::vec3 e(0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            e[row] += std::abs(m[col][row]) * extents[col];
    return {c, e};
}

}  // namespace sky
