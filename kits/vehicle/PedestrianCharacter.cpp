#include "kits/vehicle/PedestrianCharacter.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace sky::vehicle {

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
    const bool moving = dx * dx + dz * dz > walkThreshold * walkThreshold * dt * dt;
    if (moving != moving_) Show(moving);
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
        .Field("walkThreshold", &PedestrianCharacter::walkThreshold)
        .ReadOnly("isMoving", &PedestrianCharacter::IsMoving);
}

}  // namespace sky::vehicle
