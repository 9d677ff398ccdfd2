/*
 * Drives a physics character from stored input: the setters record move, sprint and jump, and
 * FixedUpdate turns them, relative to the main camera, into a velocity and a heading for the
 * Rigidbody. Health and stamina live in sibling components, which Start adds when missing and the
 * accessors here forward to. Damage comes back through a listener as a flinch and a shove, which
 * the next fixed step mixes into the velocity. Update passes the outcome to the Animator, and
 * OnDisable drops the input and stops level motion.
 */
#include "kits/character/ThirdPersonController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "kits/character/CharacterAnimator.h"
#include "kits/character/CharacterQueries.h"
#include "kits/character/GenericAction.h"
#include "kits/character/HealthController.h"
#include "kits/character/LockOn.h"
#include "kits/character/MeleeManager.h"
#include "kits/character/StaminaController.h"
#include "kits/character/Steering.h"

namespace sky::character {
namespace {

constexpr glm::vec3 kUp{0, 1, 0};
/// Seconds after a jump before the ground is looked for again, so the take-off is not undone.
constexpr float kJumpGroundLock = 0.2f;
/// Ground rays start this far above the feet, so a foot slightly sunk into the ground still finds it.
constexpr float kGroundRayLift = 0.1f;
/// Input shorter than this counts as none.
constexpr float kDeadZone = 0.1f;
/// A shove's speed fades by this factor per second (to a tenth in about a quarter second).
constexpr float kPushFade = 9;
/// Shoves slower than this are over.
constexpr float kPushRest = 0.05f;

}  // namespace

void ThirdPersonController::SetInput(const glm::vec2& move) {
    // One non-finite axis discards the whole input, since a NaN would otherwise spread into the
    // body's velocity.
    input_ = std::isfinite(move.x) && std::isfinite(move.y) ? move : glm::vec2(0);
    // A diagonal (1, 1) becomes about (0.71, 0.71), so it is no faster than straight ahead;
    // shorter input keeps its length and gives a slower walk.
    if (glm::length(input_) > 1) input_ = glm::normalize(input_);
}

void ThirdPersonController::SetSprint(bool sprint) {
    sprintInput_ = sprint;
}

void ThirdPersonController::Jump() {
    // Held until the next FixedUpdate with a body, which consumes it whether or not a jump is
    // possible: a request made in mid-air is dropped, not saved for the landing.
    jumpRequest_ = true;
}

void ThirdPersonController::Push(const glm::vec3& offset) {
    // The height is not checked because it is dropped below.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.z)) return;
    // A velocity fading at kPushFade per second covers velocity / kPushFade in all.
    push_ += glm::vec3(offset.x, 0, offset.z) * kPushFade;
}

HealthController* ThirdPersonController::Health() const {
    return GetComponent<HealthController>();
}

StaminaController* ThirdPersonController::Stamina() const {
    return GetComponent<StaminaController>();
}

// Without a HealthController this reads 0 while IsDead stays false, so 0 alone does not mean
// death.
int ThirdPersonController::GetHealth() const {
    const HealthController* h = Health();
    return h ? h->GetCurrentHealth() : 0;
}

int ThirdPersonController::GetMaxHealth() const {
    const HealthController* h = Health();
    return h ? h->GetMaxHealth() : 0;
}

float ThirdPersonController::GetStamina() const {
    const StaminaController* s = Stamina();
    return s ? s->GetCurrentStamina() : 0;
}

float ThirdPersonController::GetMaxStamina() const {
    const StaminaController* s = Stamina();
    return s ? s->GetMaxStamina() : 0;
}

void ThirdPersonController::ChangeHealth(int amount) {
    if (HealthController* h = Health()) h->ChangeHealth(amount);
}

void ThirdPersonController::ChangeStamina(int amount) {
    if (StaminaController* s = Stamina()) s->ChangeStamina(static_cast<float>(amount));
}

bool ThirdPersonController::IsDead() const {
    const HealthController* h = Health();
    return h && h->IsDead();
}

void ThirdPersonController::Start() {
    GameObject& go = GetGameObject();
    // Only a missing component is added, so one already on the object keeps its configured values.
    if (!Health()) go.AddComponent<HealthController>();
    if (!Stamina()) go.AddComponent<StaminaController>();
    HealthController* health = Health();
    // Remembered so that OnDestroy removes the listener from the very controller it was added to,
    // whatever a new lookup would find then.
    listenedHealth_ = health;
    damageListener_ =
        health->onReceiveDamage.AddListener([self = Ref<ThirdPersonController>(this)](GameObject*) {
            // A disabled controller neither flinches nor takes a shove. The event's argument is
            // ignored; OnDamaged asks the health component for the source instead.
            if (self && self->IsActiveAndEnabled()) self->OnDamaged();
        });
}

void ThirdPersonController::OnDamaged() {
    const HealthController* health = Health();
    // The killing blow plays the fall, not a flinch that would follow it.
    if (health && health->GetCurrentHealth() > 0)
        CharacterAnimator::SetTrigger(GetComponentInChildren<Animator>(), CharacterAnimator::kTakeDamage);
    // The shove, unlike the flinch, also applies to the killing blow. It needs a known source
    // position and a positive hitKnockback.
    glm::vec3 from;
    if (hitKnockback <= 0 || !health || !health->GetLastDamageSource(from)) return;
    glm::vec3 away = GetTransform().GetPosition() - from;
    away.y = 0;
    // A source straight above, below or at the pivot gives no level direction, and normalizing a
    // near-zero vector would yield NaN.
    if (glm::dot(away, away) < 1e-6f) return;
    Push(glm::normalize(away) * hitKnockback);
}

void ThirdPersonController::OnDestroy() {
    if (listenedHealth_) listenedHealth_->onReceiveDamage.RemoveListener(damageListener_);
}

// Gates walking, sprinting and jumping. A shove still moves the character while this is false, and
// only death stops it from turning to a lock target.
bool ThirdPersonController::CanMove() const {
    return !lockMovement && !IsDead() && !GenericAction::LocksMovement(GetGameObject());
}

glm::vec3 ThirdPersonController::GetMoveDirection() const {
    // World axes serve when there is no main camera or its view gives no usable level direction.
    glm::vec3 forward(0, 0, 1), right(1, 0, 0);
    if (const Camera* cam = Camera::GetMain()) {
        const Transform& ct = cam->GetTransform();
        // A camera looking straight down steers by its up axis instead.
        glm::vec3 f = ct.GetForward();
        f.y = 0;
        if (glm::dot(f, f) < 1e-6f) f = ct.GetUp() * glm::vec3(1, 0, 1);
        if (glm::dot(f, f) > 1e-6f) {
            forward = glm::normalize(f);
            // This order gives the right-hand side: up (0, 1, 0) crossed with forward (0, 0, 1) is
            // (1, 0, 0), matching the defaults above.
            right = glm::cross(kUp, forward);
        }
    }
    glm::vec3 dir = forward * input_.y + right * input_.x;
    const float length = glm::length(dir);
    return length > 1 ? dir / length : dir;
}

glm::vec3 ThirdPersonController::FeetPosition() const {
    const Transform& tr = GetTransform();
    const CapsuleCollider* capsule = GetComponent<CapsuleCollider>();
    // Only a capsule along its y axis (direction 1) tells where the feet are; otherwise the pivot
    // stands in for them.
    if (!capsule || capsule->direction != 1) return tr.GetPosition();
    const float halfHeight = 0.5f * capsule->height * tr.GetLossyScale().y;
    return tr.TransformPoint(capsule->center) - tr.GetUp() * halfHeight;
}

void ThirdPersonController::CheckGround() {
    // Just after take-off the ray would still reach the ground, which would end the jump and let
    // walking overwrite the air momentum.
    if (jumpGroundLock_ > 0) {
        grounded_ = false;
        return;
    }
    RaycastHit hit;
    // The lift is added to the length as well, so the ray still ends groundCheckDistance below the
    // feet.
    grounded_ =
        CharacterQueries::Raycast(FeetPosition() + kUp * kGroundRayLift, -kUp,
                                  kGroundRayLift + groundCheckDistance, groundLayers, GetTransform(), hit);
    if (grounded_) jumping_ = false;
}

void ThirdPersonController::FixedUpdate() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) {
        if (!reportedNoBody_)
            Log::Error("{}: ThirdPersonController needs a Rigidbody on its object; it will not move",
                       GetGameObject().GetPath());
        reportedNoBody_ = true;
        return;
    }
    const float dt = Time::DeltaTime();
    // Taken before the kinematic exit, so a jump asked for while climbing or seated does not fire
    // once the body is free again.
    const bool wantsJump = std::exchange(jumpRequest_, false);
    // Kinematic: someone else moves the character (climbing, seated in a vehicle).
    if (body->isKinematic) {
        grounded_ = sprinting_ = jumping_ = false;
        push_ = glm::vec3(0);
        return;
    }
    // Counted down before the ground test: at steps of 0.02 s, the 0.2 s lock keeps the character
    // airborne for roughly ten steps.
    jumpGroundLock_ = std::max(0.f, jumpGroundLock_ - dt);
    CheckGround();

    const bool canMove = CanMove();
    const glm::vec3 dir = canMove ? GetMoveDirection() : glm::vec3(0);
    const float magnitude = glm::length(dir);
    StaminaController* stamina = Stamina();
    // Sprinting cannot start or go on in the air. Without a stamina component it is unlimited;
    // with one, it stops when nothing is left.
    sprinting_ = canMove && sprintInput_ && grounded_ && magnitude > kDeadZone &&
                 (!stamina || stamina->GetCurrentStamina() > 0);
    // The cost is per second, and as spending it also restarts the recovery delay on each
    // sprinting step.
    if (sprinting_ && stamina) stamina->ChangeStamina(-sprintStaminaCost * dt);

    const glm::vec3 target = dir * (sprinting_ ? runSpeed : walkSpeed);
    glm::vec3 v = body->GetVelocity();
    // Only the level part is steered; v.y keeps what gravity or a jump has given it.
    glm::vec3 planar(v.x, 0, v.z);
    if (grounded_) {
        // On the ground a shove rides on the walking and fades; in the air it is momentum.
        planar = target + push_;
        // The exponential makes the fade independent of the step length: a step of 0.02 s leaves
        // about 84 percent.
        push_ *= std::exp(-kPushFade * dt);
    } else {
        // Closes a share of the gap to the wanted velocity: airControl 2 at 0.02 s closes 4
        // percent per step. The clamp stops a long step from overshooting.
        planar += (target - planar) * std::clamp(airControl * dt, 0.f, 1.f) + push_;
        // The shove is now part of the body's velocity, which the next step reads back; keeping it
        // would add it again.
        push_ = glm::vec3(0);
    }
    v.x = planar.x;
    v.z = planar.z;
    if (glm::dot(push_, push_) < kPushRest * kPushRest) push_ = glm::vec3(0);

    if (wantsJump && canMove && grounded_ && (!stamina || stamina->HasStamina(jumpStaminaCost))) {
        // Replaces the vertical speed instead of adding to it, so the take-off does not depend on
        // earlier rise or fall.
        v.y = jumpForce;
        jumping_ = true;
        // CheckGround has already run in this step, so the flag is cleared by hand for Update to
        // see the take-off.
        grounded_ = false;
        jumpGroundLock_ = kJumpGroundLock;
        if (stamina) stamina->ChangeStamina(-jumpStaminaCost);
        CharacterAnimator::SetTrigger(GetComponentInChildren<Animator>(), CharacterAnimator::kJump);
    }
    body->SetVelocity(v);

    // Face what a blow under way aims at, else the locked-on target while strafing, else the way
    // the input goes.
    const MeleeManager* melee = GetComponent<MeleeManager>();
    const LockOn* lockOn = GetComponent<LockOn>();
    // An active melee manager's aim target takes precedence over the lock-on target.
    const GameObject* lockTarget = melee && melee->IsActiveAndEnabled() ? melee->GetAimTarget() : nullptr;
    if (!lockTarget && lockOn && lockOn->IsActiveAndEnabled()) lockTarget = lockOn->GetTarget();
    glm::vec3 facing = magnitude > kDeadZone ? dir : glm::vec3(0);
    if (lockTarget && !IsDead())
        facing = lockTarget->GetTransform().GetPosition() - GetTransform().GetPosition();
    // Only the heading turns. A target straight overhead leaves no level direction, so the
    // rotation stays as it is. The turn is capped per step: turnSpeed 500 at 0.02 s allows 10
    // degrees.
    facing.y = 0;
    if (glm::dot(facing, facing) > 1e-6f)
        body->MoveRotation(
            Steering::RotateTowards(GetTransform().GetRotation(), Steering::Heading(facing), turnSpeed * dt));
}

void ThirdPersonController::Update() {
    Animator* animator = GetComponentInChildren<Animator>();
    if (!animator) return;
    // Zero while movement is locked, so held input does not animate a character that stands still.
    const float magnitude = CanMove() ? glm::length(GetMoveDirection()) : 0.f;
    const Rigidbody* body = GetComponent<Rigidbody>();
    // Full input gives 0.5 when walking and 1 when sprinting, so one parameter tells the two
    // apart.
    CharacterAnimator::SetFloat(animator, CharacterAnimator::kInputMagnitude,
                                magnitude * (sprinting_ ? 1.f : 0.5f));
    CharacterAnimator::SetBool(animator, CharacterAnimator::kIsGrounded, grounded_);
    CharacterAnimator::SetBool(animator, CharacterAnimator::kIsSprinting, sprinting_);
    CharacterAnimator::SetFloat(animator, CharacterAnimator::kVerticalVelocity,
                                body ? body->GetVelocity().y : 0.f);
    CharacterAnimator::SetBool(animator, CharacterAnimator::kIsDead, IsDead());
}

void ThirdPersonController::OnDisable() {
    input_ = glm::vec2(0);
    sprintInput_ = jumpRequest_ = sprinting_ = false;
    // Falling goes on, so v.y is kept. A kinematic body is left to whoever moves it.
    if (Rigidbody* body = GetComponent<Rigidbody>(); body && !body->isKinematic) {
        const glm::vec3 v = body->GetVelocity();
        body->SetVelocity({0, v.y, 0});
    }
    // Update no longer runs while disabled, so the walking parameters are reset here or they would
    // keep their last values.
    CharacterAnimator::SetFloat(GetComponentInChildren<Animator>(), CharacterAnimator::kInputMagnitude, 0);
    CharacterAnimator::SetBool(GetComponentInChildren<Animator>(), CharacterAnimator::kIsSprinting, false);
}

SKY_REGISTER(ThirdPersonController, sky::Component) {
    type.Field("walkSpeed", &ThirdPersonController::walkSpeed)
        .Field("runSpeed", &ThirdPersonController::runSpeed)
        .Field("turnSpeed", &ThirdPersonController::turnSpeed)
        .Field("jumpForce", &ThirdPersonController::jumpForce)
        .Field("airControl", &ThirdPersonController::airControl)
        .Field("groundLayers", &ThirdPersonController::groundLayers)
        .Field("groundCheckDistance", &ThirdPersonController::groundCheckDistance)
        .Field("sprintStaminaCost", &ThirdPersonController::sprintStaminaCost)
        .Field("jumpStaminaCost", &ThirdPersonController::jumpStaminaCost)
        .Field("hitKnockback", &ThirdPersonController::hitKnockback)
        .Field("lockMovement", &ThirdPersonController::lockMovement)
        .ReadOnly("health", &ThirdPersonController::GetHealth)
        .ReadOnly("maxHealth", &ThirdPersonController::GetMaxHealth)
        .ReadOnly("stamina", &ThirdPersonController::GetStamina)
        .ReadOnly("maxStamina", &ThirdPersonController::GetMaxStamina)
        .ReadOnly("isDead", &ThirdPersonController::IsDead)
        .ReadOnly("isGrounded", &ThirdPersonController::IsGrounded)
        .ReadOnly("isSprinting", &ThirdPersonController::IsSprinting)
        .Op("Jump", &ThirdPersonController::Jump)
        .Op("SetSprint", &ThirdPersonController::SetSprint)
        .Op("ChangeHealth", &ThirdPersonController::ChangeHealth)
        .Op("ChangeStamina", &ThirdPersonController::ChangeStamina);
}

}  // namespace sky::character
