#include "kits/vehicle/PedestrianCharacter.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Bounds.h"
#include "engine/render/Camera.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky::vehicle {
namespace {
// How quickly (per second) the speed shown follows the measured one.
constexpr float kSpeedFollow = 8;
// A standing figure's box about its feet, for the camera's view test.
const glm::vec3 kFigureCentre{0, 0.9f, 0};
const glm::vec3 kFigureExtents{0.5f, 1, 0.5f};
/// Where the player looks from: the main camera, else the traffic's player, else nothing.
const Transform* Viewer(const Camera*& camera) {
    camera = Camera::GetMain();
    if (camera) return &camera->GetTransform();
    const TrafficManager* traffic = TrafficManager::Instance();
    return traffic ? traffic->player.Get() : nullptr;
}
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
    hasSpeed_ =
        speed >= 0 && controller->parameters[static_cast<size_t>(speed)].type == AnimatorParameterType::Float;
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
    if (animator_) PlacePosing();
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

void PedestrianCharacter::Validate(LoadContext& ctx) {
    // A negative reach would leave figures in plain view unposed.
    if (!(shadowDistance >= 0)) ctx.FailAt("shadowDistance", fmt::format("{} is below 0", shadowDistance));
    if (!(shadowLength >= 0)) ctx.FailAt("shadowLength", fmt::format("{} is below 0", shadowLength));
}

void PedestrianCharacter::OnDisable() {
    // Nothing marks the figure seen again once this stops: it goes back to being posed.
    if (animator_) animator_->SetUnseen(nullptr);
}

void PedestrianCharacter::PlacePosing() {
    const Camera* camera = nullptr;
    const Transform* viewer = Viewer(camera);
    int interval = 1;
    bool unseen = false;
    if (viewer) {
        const glm::vec3 d = GetTransform().GetPosition() - viewer->GetPosition();
        const float distance2 = glm::dot(d, d);
        if (camera && !InView(*camera, 0)) {
            interval = 4;
            unseen = ShadowOutOfView(*camera, distance2);
        } else if (distance2 > distantDistance * distantDistance) {
            interval = 8;
        } else if (distance2 > farDistance * farDistance) {
            interval = 4;
        } else if (distance2 > nearDistance * nearDistance) {
            interval = 2;
        }
    }
    animator_->poseInterval = interval;
    animator_->SetUnseen(unseen ? this : nullptr);
}

bool PedestrianCharacter::InView(const Camera& camera, float reach) const {
    const glm::vec3 at = GetTransform().GetPosition();
    return camera.GetFrustum().Intersects(Bounds{at + kFigureCentre, kFigureExtents + glm::vec3(reach, 0, reach)});
}

bool PedestrianCharacter::ShadowOutOfView(const Camera& camera, float distance2) const {
    return distance2 > shadowDistance * shadowDistance || !InView(camera, shadowLength);
}

bool PedestrianCharacter::InSight() const {
    const Camera* camera = Camera::GetMain();
    if (!camera || InView(*camera, 0)) return true;
    const glm::vec3 d = GetTransform().GetPosition() - camera->GetTransform().GetPosition();
    return !ShadowOutOfView(*camera, glm::dot(d, d));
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
        .Field("nearDistance", &PedestrianCharacter::nearDistance)
        .Field("farDistance", &PedestrianCharacter::farDistance)
        .Field("distantDistance", &PedestrianCharacter::distantDistance)
        .Field("shadowDistance", &PedestrianCharacter::shadowDistance)
        .Field("shadowLength", &PedestrianCharacter::shadowLength)
        .ReadOnly("isMoving", &PedestrianCharacter::IsMoving);
}

}  // namespace sky::vehicle
