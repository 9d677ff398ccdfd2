#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::character {

/// The fall of a dying character, for models without bones: when the HealthController on the
/// object dies, the `body` transform (the visible model, a child of the character) tips over
/// about the character's feet, away from where the killing blow came from (backwards when that is
/// unknown), speeding up as it goes, and after `fallTime` lies flat with its middle `lyingHeight`
/// above the feet. Health brought back (ResetHealth) stands the body up at once.
class DeathPose final : public Component {
public:
    /// Configured: the model that falls; its parent is the character (or a child of it).
    Ref<Transform> body;
    /// Configured: limbs beside the body under the same parent (an articulated figure's shoulders
    /// and hips) that tip with it; the animator's pose of them gives way while the character lies.
    std::vector<Ref<Transform>> limbs;
    /// Configured: seconds from standing to lying.
    float fallTime = 0.7f;
    /// Configured: height of the body's middle above the feet once it lies (about its thickness / 2).
    float lyingHeight = 0.35f;

    /// 0 standing, 1 lying; in between while falling.
    [[nodiscard]] float GetFallAmount() const;
    /// True from the death on until the character stands again.
    [[nodiscard]] bool IsFallen() const { return fallen_; }

protected:
    /// Checks the configured values and remembers the standing pose.
    void Start() override;
    /// Starts, plays or undoes the fall as the health says.
    void Update() override;
    /// Holds the limbs in the fall after the animator has posed them.
    void LateUpdate() override;

private:
    struct Stance {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };

    /// Picks the direction of the fall from the killing blow.
    void Fall();
    void Pose(float amount);

    glm::vec3 standPosition_{0};
    glm::quat standRotation_{1, 0, 0, 0};
    glm::vec3 axis_{1, 0, 0};  // in the body's parent space
    std::vector<Stance> limbStances_;
    glm::quat tip_{1, 0, 0, 0};
    float lift_ = 0;
    float elapsed_ = 0;
    bool fallen_ = false;
    bool lying_ = false;
    bool started_ = false;
};

}  // namespace sky::character
