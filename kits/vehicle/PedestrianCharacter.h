#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "engine/core/Component.h"

namespace sky {
class Animator;
}

namespace sky::vehicle {

/// A pedestrian's body: shows its motion on the animator on the same object, through the bools
/// named `walkParameter` and `idleParameter` when its controller has them.
class PedestrianCharacter final : public Component {
public:
    /// Animator bool that is true while the figure walks.
    std::string walkParameter = "Walk";
    /// Animator bool that is true while the figure stands.
    std::string idleParameter = "Idle";
    /// Flat speed (units per second) above which the figure walks.
    float walkThreshold = 0.2f;

    /// The figure moved faster than the threshold in the last frame.
    [[nodiscard]] bool IsMoving() const { return moving_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Show(bool moving);

    Ref<Animator> animator_;
    glm::vec3 last_{0};
    bool hasWalk_ = false;
    bool hasIdle_ = false;
    bool moving_ = false;
};

}  // namespace sky::vehicle
