#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sky {

class Transform;

/// The IK pass's geometry: bends a limb of two bones so its end reaches a point, and turns a
/// head towards one. Works on world poses through the transforms, so any parenting between
/// the bones and above them is kept.
class IKSolver {
public:
    /// Bends `upper` and `lower` so `end` (a descendant of `lower`, itself a descendant of
    /// `upper`) lies at `target`, blended with its current place by `positionWeight`, keeping
    /// the bend's side. A target out of reach stretches the limb straight towards it. Then the
    /// end takes `rotation`, blended by `rotationWeight`. Weights are 0..1; 0 leaves that part be.
    static void SolveLimb(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                          float positionWeight, const glm::quat& rotation, float rotationWeight);
    /// Turns `head` (its forward axis, keeping world up) towards `point`, blended by `weight`.
    static void SolveLookAt(Transform& head, const glm::vec3& point, float weight);
    /// The shortest rotation taking direction `from` onto direction `to` (neither need be unit).
    [[nodiscard]] static glm::quat FromTo(const glm::vec3& from, const glm::vec3& to);
};

}  // namespace sky
