/*
 * Limits the turn between two rotations and builds a level heading from a direction.
 */
#include "kits/character/Steering.h"

#include <algorithm>
#include <cmath>

namespace sky::character {

glm::quat Steering::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    // q and -q are the same rotation, hence the absolute value; min keeps rounding out of acos.
    const float cosHalf = std::min(1.f, std::abs(glm::dot(from, to)));
    const float angle = glm::degrees(2 * std::acos(cosHalf));
    if (angle <= maxDegrees || angle <= 1e-4f) return to;
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

glm::quat Steering::Heading(const glm::vec3& direction) {
    return glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0, 1, 0));
}

}  // namespace sky::character
