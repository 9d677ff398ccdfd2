#pragma once
#include <glm/vec2.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

namespace sky::character {

/// The hero's input handler: reads the keyboard and mouse through Input every frame and feeds
/// the ThirdPersonController, MeleeManager, ShooterManager, LockOn and FreeClimb on its object.
/// On-screen controls (or tests) add their own move vector and requests through SetMoveInput,
/// SetSprintInput and RequestJump. The attack key shoots while an item is equipped and the
/// shooter is enabled, and punches otherwise.
class ThirdPersonInput final : public Component {
public:
    /// Configured: input axes for sideways and forward movement.
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Configured: keys (None switches one off).
    KeyCode sprintKey = KeyCode::LeftShift;
    KeyCode jumpKey = KeyCode::Space;
    KeyCode punchKey = KeyCode::Mouse0;
    KeyCode kickKey = KeyCode::Mouse1;
    /// Held to grab a climbable wall in front.
    KeyCode climbKey = KeyCode::E;
    KeyCode lockOnKey = KeyCode::Tab;
    /// All input is ignored: the character gets no movement and no actions.
    bool lockInput = false;

    /// Move vector from on-screen controls (x sideways, y forward), added to the keys until changed.
    void SetMoveInput(const glm::vec2& move);
    /// Run from on-screen controls, until changed.
    void SetSprintInput(bool sprint);
    /// A jump from on-screen controls, taken in the next frame; ignored while switched off.
    void RequestJump();
    /// An attack from on-screen controls (as the punch key), taken in the next frame; ignored
    /// while switched off.
    void RequestAttack();

    /// The combined move input of this frame (length 0..1).
    [[nodiscard]] glm::vec2 GetMoveInput() const { return move_; }
    [[nodiscard]] bool IsSprintHeld() const { return sprint_; }
    [[nodiscard]] bool IsClimbHeld() const { return climb_; }

protected:
    void Update() override;
    /// Leaves the controller without input.
    void OnDisable() override;

private:
    void Attack();

    glm::vec2 externalMove_{0};
    bool externalSprint_ = false;
    bool jumpRequested_ = false;
    bool attackRequested_ = false;
    glm::vec2 move_{0};
    bool sprint_ = false;
    bool climb_ = false;
};

}  // namespace sky::character
