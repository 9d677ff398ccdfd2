#pragma once
#include <glm/vec3.hpp>

#include <cmath>

namespace sky {

/// How far the world reaches from the origin. Content and queries past it (or not finite) are no
/// part of the world: refused, never worked on.
struct WorldLimits {
    /// Half the world's width on every axis, units: 20 km, where a float still resolves 2 mm, far
    /// finer than any voxel, contact or step the engine works with.
    static constexpr float kExtent = 20000.0f;

    /// Finite and within kExtent on every axis.
    [[nodiscard]] static bool Contains(const glm::vec3& p) {
        return std::abs(p.x) <= kExtent && std::abs(p.y) <= kExtent && std::abs(p.z) <= kExtent;
    }
};

}  // namespace sky
