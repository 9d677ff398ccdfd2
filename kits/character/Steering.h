#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sky::character {

/// Rotation steps shared by the character components.
class Steering {
public:
    /// `from` turned toward `to` by at most `maxDegrees`, along the shortest arc.
    [[nodiscard]] static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to,
                                                 float maxDegrees);
    /// Rotation about the vertical axis that looks along `direction` (its height is ignored).
    [[nodiscard]] static glm::quat Heading(const glm::vec3& direction);
};

}  // namespace sky::character
