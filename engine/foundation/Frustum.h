#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>

#include "engine/foundation/Bounds.h"

namespace sky {

/// The six planes of a view volume, normals pointing inwards (ax + by + cz + d >= 0 inside).
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    /// Planes of a view-projection matrix whose clip depth runs from -1 to 1.
    [[nodiscard]] static Frustum FromViewProjection(const glm::mat4& viewProjection);
    /// True unless the box lies wholly outside one plane (conservative near the corners).
    [[nodiscard]] bool Intersects(const Bounds& bounds) const;
};

}  // namespace sky
