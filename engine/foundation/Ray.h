#pragma once
#include <glm/vec3.hpp>

namespace sky {

/// A half-line from `origin` along `direction` (unit length when made by a camera).
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};

    /// The point `distance` units along the ray.
    [[nodiscard]] glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace sky
