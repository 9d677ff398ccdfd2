#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "engine/animation/AnimatorSight.h"
#include "engine/core/Component.h"

namespace sky {
class Animator;
class Camera;
}

namespace sky::vehicle {

/// A pedestrian's body: shows its motion on the animator on the same object, through the bools
/// named `walkParameter` and `idleParameter` and the float `speedParameter` (its flat speed, so a
/// walk cycle can keep pace with the feet) when its controller has them.
class PedestrianCharacter final : public Component, public AnimatorSight {
public:
    /// Animator bool that is true while the figure walks.
    std::string walkParameter = "Walk";
    /// Animator bool that is true while the figure stands.
    std::string idleParameter = "Idle";
    /// Animator float that follows the figure's flat speed, units per second, while it walks.
    std::string speedParameter = "Speed";
    /// Flat speed (units per second) above which the figure walks.
    float walkThreshold = 0.2f;
    /// Distances from the view (the main camera, else the traffic's player) beyond which the figure is
    /// posed every 2nd, every 4th and every 8th frame (a few pixels tall by then); off the camera's
    /// view it is posed every 4th frame.
    float nearDistance = 30;
    float farDistance = 70;
    float distantDistance = 120;
    /// A figure off the camera's view is not posed at all (until it can be seen) when its shadow
    /// cannot fall in the view either: when it stands farther than `shadowDistance` from the
    /// camera (shadows are drawn 70 m out, plus a figure's shadow under a low sun), or when its
    /// box grown by `shadowLength` sideways (as long as its shadow gets) misses the view.
    float shadowDistance = 85;
    float shadowLength = 8;

    /// The figure moved faster than the threshold in the last frame.
    [[nodiscard]] bool IsMoving() const { return moving_; }

    /// Checks the shadow reach read from a file: neither below 0.
    void Validate(LoadContext& ctx) override;
    /// The figure or its shadow may show in the main camera's picture (true without a camera).
    [[nodiscard]] bool InSight() const override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show(bool moving);
    /// Tells the animator how often to pose the figure, or not at all, from where the player looks.
    void PlacePosing();
    /// The figure's box, grown sideways by `reach`, touches the camera's view.
    [[nodiscard]] bool InView(const Camera& camera, float reach) const;
    /// The figure's shadow cannot fall in the camera's view; `distance2` is its squared distance.
    [[nodiscard]] bool ShadowOutOfView(const Camera& camera, float distance2) const;

    Ref<Animator> animator_;
    glm::vec3 last_{0};
    bool hasWalk_ = false;
    bool hasIdle_ = false;
    bool hasSpeed_ = false;
    int speedId_ = 0;
    float speed_ = 0;
    bool moving_ = false;
};

}  // namespace sky::vehicle
