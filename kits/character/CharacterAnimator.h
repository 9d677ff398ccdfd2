#pragma once
#include <string_view>

#include "engine/animation/AnimatorController.h"

namespace sky {
class Animator;
}

namespace sky::character {

/// The animator parameter and state names the character kit drives, for content authors, and
/// setters that touch a parameter only when the animator's controller has it with that type: a
/// character without some parameter simply does without, with no log line.
class CharacterAnimator {
public:
    // Locomotion (ThirdPersonController).
    /// float: 0 idle, 0.5 walking, 1 running.
    static constexpr std::string_view kInputMagnitude = "InputMagnitude";
    /// bool: feet on the ground.
    static constexpr std::string_view kIsGrounded = "IsGrounded";
    /// bool: running on stamina.
    static constexpr std::string_view kIsSprinting = "IsSprinting";
    /// float: upward speed, units per second (negative while falling).
    static constexpr std::string_view kVerticalVelocity = "VerticalVelocity";
    /// trigger: a jump starts.
    static constexpr std::string_view kJump = "Jump";
    /// bool: health reached zero.
    static constexpr std::string_view kIsDead = "IsDead";
    /// trigger: damage was taken.
    static constexpr std::string_view kTakeDamage = "TakeDamage";
    // Combat (MeleeManager, ShooterManager, LockOn).
    /// trigger: a punch starts.
    static constexpr std::string_view kPunch = "Punch";
    /// trigger: a kick starts.
    static constexpr std::string_view kKick = "Kick";
    /// trigger: a shot is fired.
    static constexpr std::string_view kShoot = "Shoot";
    /// bool: locked on a target, moving while facing it.
    static constexpr std::string_view kIsStrafing = "IsStrafing";
    // Climbing (FreeClimb).
    /// bool: hanging on a climbable wall.
    static constexpr std::string_view kIsClimbing = "IsClimbing";
    /// float: -1..1 sideways climbing input.
    static constexpr std::string_view kClimbHorizontal = "ClimbHorizontal";
    /// float: -1..1 up/down climbing input.
    static constexpr std::string_view kClimbVertical = "ClimbVertical";
    /// trigger: climbing over the top of a wall.
    static constexpr std::string_view kClimbUp = "ClimbUp";
    // Inventory (ItemManager).
    /// trigger: an item is drawn.
    static constexpr std::string_view kEquipItem = "EquipItem";
    /// trigger: the item in hand is put away.
    static constexpr std::string_view kUnequipItem = "UnequipItem";
    /// int: id of the item in hand, 0 for none.
    static constexpr std::string_view kEquippedItemId = "EquippedItemId";

    /// True when the animator plays a ready controller with a parameter of that name and type.
    [[nodiscard]] static bool HasParameter(const Animator* animator, std::string_view name,
                                           AnimatorParameterType type);
    /// True when the animator's controller has that state on the layer.
    [[nodiscard]] static bool HasState(const Animator* animator, std::string_view state, int layer);

    /// Set a parameter when the animator has it; otherwise nothing happens.
    static void SetBool(Animator* animator, std::string_view name, bool value);
    static void SetFloat(Animator* animator, std::string_view name, float value);
    static void SetInteger(Animator* animator, std::string_view name, int value);
    static void SetTrigger(Animator* animator, std::string_view name);
};

}  // namespace sky::character
