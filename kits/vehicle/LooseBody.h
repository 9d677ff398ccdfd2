#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace sky {
class Rigidbody;
}

namespace sky::vehicle {

/// A walking or riding figure gone loose (the kit's ragdoll death). A rigidbody turns about its
/// object's pivot, which for a figure is at its feet, so a standing body would never fall; while
/// the figure is still up, this makes gravity pull at `massCenter` instead, and it topples.
class LooseBody final : public Component {
public:
    /// Where the figure's weight sits, in its own space.
    glm::vec3 massCenter{0, 0.9f, 0};

    /// Animator bool that, where the figure's controller has it, plays the figure's fall.
    static constexpr const char* kDeadParameter = "Dead";

    /// Stops the figure's navigation agent and its animator (or sets the animator's kDeadParameter
    /// bool when its controller has one), gives it a collider when it has none,
    /// makes every rigidbody of its hierarchy dynamic and unconstrained, and pushes the root by
    /// `push` (a velocity change) with a tumble so it falls. Returns the root's body.
    static Rigidbody& Release(GameObject& figure, const glm::vec3& push);

protected:
    void FixedUpdate() override;
};

}  // namespace sky::vehicle
