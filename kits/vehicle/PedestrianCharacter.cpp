#include "kits/vehicle/PedestrianCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace sky::vehicle {
namespace {
// How quickly (per second) the speed shown follows the measured one.
constexpr float kSpeedFollow = 8;
}  // namespace

void PedestrianCharacter::Awake() {
    animator_ = GetComponent<Animator>();
    last_ = GetTransform().GetPosition();
}

void PedestrianCharacter::Start() {
    // Parameters the controller lacks are skipped rather than warned about every frame.
    const AnimatorController* controller =
        animator_ && animator_->controller ? animator_->controller.Get() : nullptr;
    hasWalk_ = controller && controller->FindParameter(Animator::StringToHash(walkParameter)) >= 0;
    hasIdle_ = controller && controller->FindParameter(Animator::StringToHash(idleParameter)) >= 0;
    speedId_ = Animator::StringToHash(speedParameter);
    const int speed = controller ? controller->FindParameter(speedId_) : -1;
    hasSpeed_ = speed >= 0 && controller->parameters[static_cast<size_t>(speed)].type == AnimatorParameterType::Float;
    if (hasSpeed_) speed_ = animator_->GetFloat(speedId_);
    last_ = GetTransform().GetPosition();
    Show(false);
}

void PedestrianCharacter::Update() {
    const glm::vec3 now = GetTransform().GetPosition();
    const float dt = Time::DeltaTime();
    const float dx = now.x - last_.x;
    const float dz = now.z - last_.z;
    last_ = now;
    if (dt <= 0) return;
    const float moved2 = dx * dx + dz * dz;
    const bool moving = moved2 > walkThreshold * walkThreshold * dt * dt;
    if (moving != moving_) Show(moving);
    // Standing still keeps the last walking pace, so the walk fading out does not freeze.
    if (moving && hasSpeed_ && animator_) {
        // Smoothed: a frame's step varies with the frame's length and the agent's avoidance.
        speed_ += (std::sqrt(moved2) / dt - speed_) * std::min(1.f, dt * kSpeedFollow);
        animator_->SetFloat(speedId_, speed_);
    }
}

void PedestrianCharacter::Show(bool moving) {
    moving_ = moving;
    if (!animator_) return;
    if (hasWalk_) animator_->SetBool(walkParameter, moving);
    if (hasIdle_) animator_->SetBool(idleParameter, !moving);
}

SKY_REGISTER(PedestrianCharacter, sky::Component) {
    type.Field("walkParameter", &PedestrianCharacter::walkParameter)
        .Field("idleParameter", &PedestrianCharacter::idleParameter)
        .Field("speedParameter", &PedestrianCharacter::speedParameter)
        .Field("walkThreshold", &PedestrianCharacter::walkThreshold)
        .ReadOnly("isMoving", &PedestrianCharacter::IsMoving);
}

}  // namespace sky::vehicle
