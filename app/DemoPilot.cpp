#include "app/DemoPilot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "kits/character/ThirdPersonCamera.h"

namespace sky {
namespace {
// The largest turn asked of the camera in one frame, degrees: a quick but human flick.
constexpr float kMaxTurnPerFrame = 25;
// Walk only once the view points this close to the target, degrees.
constexpr float kWalkCone = 20;
}  // namespace

float DemoPilot::Steer(const glm::vec3& target, float stopDistance) {
    GameObject* hero = GameObject::FindWithTag("Player");
    auto* camera = GameObject::FindObjectOfType<character::ThirdPersonCamera>();
    if (!hero || !camera) return -1;
    const glm::vec3 to = target - hero->GetTransform().GetPosition();
    const float distance = std::sqrt(to.x * to.x + to.z * to.z);
    float error = glm::degrees(std::atan2(to.x, to.z)) - camera->GetYaw();
    error = std::remainder(error, 360.f);
    const float turn = std::clamp(error, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    // The camera turns by mouse delta x axis scale x sensitivity degrees.
    const float perPixel = InputSystem::kMouseAxisScale * std::max(camera->xMouseSensitivity, 0.01f);
    Input::InjectMouseDelta({turn / perPixel, 0});
    const bool walk = distance > stopDistance && std::abs(error) < kWalkCone;
    if (walk != walking_) {
        Input::InjectKey(KeyCode::W, walk);
        walking_ = walk;
    }
    return distance;
}

void DemoPilot::Punch() {
    punching_ = !punching_;
    Input::InjectKey(KeyCode::Mouse0, punching_);
}

void DemoPilot::Release() {
    if (walking_) Input::InjectKey(KeyCode::W, false);
    if (punching_) Input::InjectKey(KeyCode::Mouse0, false);
    walking_ = punching_ = false;
}

}  // namespace sky
