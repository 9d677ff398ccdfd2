#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sky::cameras {

/// Where a camera sits, where it looks and how wide it sees (vertical field of view, degrees).
struct CameraPose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;

    /// The pose a fraction `t` (0..1) of the way from `from` to `to`.
    [[nodiscard]] static CameraPose Lerp(const CameraPose& from, const CameraPose& to, float t) {
        return {from.position + (to.position - from.position) * t, glm::slerp(from.rotation, to.rotation, t),
                from.fieldOfView + (to.fieldOfView - from.fieldOfView) * t};
    }
};

}  // namespace sky::cameras
