#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"
#include "engine/physics/Physics.h"

namespace sky {
class Animator;
class Rigidbody;
}  // namespace sky

namespace sky::character {

class HealthController;
class StaminaController;

/// The hero's locomotion on a Rigidbody and a CapsuleCollider (pivot at the feet): walks and
/// runs relative to the main camera, turns toward where it goes, jumps from the ground, falls by
/// the physics world's gravity. Input comes from ThirdPersonInput (or any caller of SetInput).
/// Reads and changes the health and stamina of the HealthController and StaminaController on
/// its object (added at start when missing). Stands still while disabled, dead, locked, in a
/// custom action that locks movement, or while its body is kinematic (climbing, seated).
class ThirdPersonController final : public Component {
public:
    /// Configured: units per second walking.
    float walkSpeed = 2.5f;
    /// Configured: units per second running (costs stamina).
    float runSpeed = 5.5f;
    /// Configured: degrees per second the character turns toward its heading.
    float turnSpeed = 720;
    /// Configured: upward speed a jump gives, units per second.
    float jumpForce = 5;
    /// Configured: how fast steering changes the velocity in the air (per second; 0 none).
    float airControl = 2;
    /// Configured: layers that count as ground.
    int groundLayers = Physics::kDefaultRaycastLayers;
    /// Configured: how far below the feet ground still counts as under them.
    float groundCheckDistance = 0.3f;
    /// Configured: stamina per second of running.
    float sprintStaminaCost = 10;
    /// Configured: stamina per jump.
    float jumpStaminaCost = 15;
    /// Configured: how far (units) a blow shoves the character away from where it came from; 0
    /// leaves it standing.
    float hitKnockback = 0;
    /// Movement input is ignored (the character still falls and turns to nothing).
    bool lockMovement = false;

    /// Move input this frame: x sideways, y forward, each -1..1 (longer vectors are cut to 1).
    void SetInput(const glm::vec2& move);
    /// Run while moving, as long as stamina lasts.
    void SetSprint(bool sprint);
    /// Asks for a jump at the next physics step; ignored unless on the ground.
    void Jump();
    /// Shoves the character about `offset` (its level part) on top of its walking, most of the
    /// way within a quarter of a second; in the air it becomes momentum. Shoves add up.
    void Push(const glm::vec3& offset);

    [[nodiscard]] int GetHealth() const;
    [[nodiscard]] int GetMaxHealth() const;
    [[nodiscard]] float GetStamina() const;
    [[nodiscard]] float GetMaxStamina() const;
    /// Changes health by `amount` (negative: damage).
    void ChangeHealth(int amount);
    /// Changes stamina by `amount`.
    void ChangeStamina(int amount);
    [[nodiscard]] bool IsDead() const;

    [[nodiscard]] bool IsGrounded() const { return grounded_; }
    [[nodiscard]] bool IsSprinting() const { return sprinting_; }
    [[nodiscard]] bool IsJumping() const { return jumping_; }
    /// The move input as last given.
    [[nodiscard]] glm::vec2 GetInput() const { return input_; }
    /// World direction the input asks for (length 0..1), relative to the main camera.
    [[nodiscard]] glm::vec3 GetMoveDirection() const;

protected:
    /// Adds missing health and stamina and listens for damage.
    void Start() override;
    /// Animator parameters.
    void Update() override;
    /// Ground check, velocity, jump and turning.
    void FixedUpdate() override;
    /// Stops the body's walking motion and clears the input.
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CheckGround();
    /// The blow just taken pushes the character away from its source.
    void OnDamaged();
    [[nodiscard]] glm::vec3 FeetPosition() const;
    [[nodiscard]] bool CanMove() const;
    [[nodiscard]] HealthController* Health() const;
    [[nodiscard]] StaminaController* Stamina() const;

    glm::vec2 input_{0};
    bool sprintInput_ = false;
    bool jumpRequest_ = false;
    bool grounded_ = false;
    bool sprinting_ = false;
    bool jumping_ = false;
    float jumpGroundLock_ = 0;  // seconds after a jump during which the ground is not looked for
    glm::vec3 push_{0};         // velocity of the shove still under way
    bool reportedNoBody_ = false;
    Ref<HealthController> listenedHealth_;
    Event<GameObject*>::ListenerId damageListener_ = 0;
};

}  // namespace sky::character
