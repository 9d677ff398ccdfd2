#include "app/DemoPilot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMesh.h"
#include "kits/character/ThirdPersonCamera.h"

namespace sky {
namespace {
// The largest turn asked of the camera in one frame, degrees: a quick but human flick.
constexpr float kMaxTurnPerFrame = 25;
// Walk only once the view points this close to the target, degrees.
constexpr float kWalkCone = 20;
// Walking this long while covering less than kBlockedDistance means something is in the way
// (a stopped car, a wall corner); the pilot then steps aside for kSidestepTime.
constexpr float kBlockedTime = 1.5f;
constexpr float kBlockedDistance = 0.75f;
constexpr float kSidestepTime = 1.2f;
// The way is planned again this often, or at once when the target has moved this far.
constexpr float kReplanTime = 0.5f;
constexpr float kReplanMove = 2;
// Corners closer than this count as reached.
constexpr float kCornerReached = 1;
// Targets farther than this are run to (while stamina lasts); nearer ones are walked up to.
constexpr float kRunDistance = 10;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

float DemoPilot::Steer(const glm::vec3& target, float stopDistance) {
    GameObject* hero = GameObject::FindWithTag("Player");
    auto* camera = GameObject::FindObjectOfType<character::ThirdPersonCamera>();
    if (!hero || !camera) return -1;
    const glm::vec3 position = hero->GetTransform().GetPosition();
    const float distance = FlatDistance(target, position);
    const glm::vec3 to = NextCorner(position, target) - position;
    float error = glm::degrees(std::atan2(to.x, to.z)) - camera->GetYaw();
    error = std::remainder(error, 360.f);
    const float turn = std::clamp(error, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    // The camera turns by mouse delta x axis scale x sensitivity degrees.
    const float perPixel = InputSystem::kMouseAxisScale * std::max(camera->xMouseSensitivity, 0.01f);
    Input::InjectMouseDelta({turn / perPixel, 0});
    const bool walk = distance > stopDistance && std::abs(error) < kWalkCone;
    Hold(KeyCode::W, walking_, walk);
    Hold(KeyCode::LeftShift, running_, walk && distance > kRunDistance);
    CheckBlocked(position, walk);
    return distance;
}

glm::vec3 DemoPilot::NextCorner(const glm::vec3& heroPosition, const glm::vec3& target) {
    replanIn_ -= Time::DeltaTime();
    if (replanIn_ <= 0 || FlatDistance(target, wayTarget_) > kReplanMove) {
        NavMesh::CalculatePath(heroPosition, target, NavMesh::kAllAreas, way_);
        wayTarget_ = target;
        replanIn_ = kReplanTime;
    }
    if (way_.status == NavMeshPathStatus::PathInvalid) return target;
    // The first corner not yet reached or passed: a corner counts as passed once the hero is
    // nearer the one after it than the corner itself is (he cut it, or ran past it since the plan).
    const std::vector<glm::vec3>& corners = way_.corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        if (FlatDistance(corners[i], heroPosition) <= kCornerReached) continue;
        if (i + 1 < corners.size() &&
            FlatDistance(corners[i + 1], heroPosition) < FlatDistance(corners[i + 1], corners[i]))
            continue;
        return corners[i];
    }
    return target;
}

void DemoPilot::CheckBlocked(const glm::vec3& heroPosition, bool walking) {
    const float dt = Time::DeltaTime();
    if (sidestepLeft_ > 0) {
        sidestepLeft_ -= dt;
        if (sidestepLeft_ <= 0) Hold(sidestepKey_, sidestepping_, false);
        return;
    }
    if (!walking) {
        progressTime_ = 0;
        return;
    }
    if (progressTime_ == 0) progressFrom_ = heroPosition;
    progressTime_ += dt;
    if (progressTime_ < kBlockedTime) return;
    const glm::vec3 moved = heroPosition - progressFrom_;
    progressTime_ = 0;
    if (moved.x * moved.x + moved.z * moved.z >= kBlockedDistance * kBlockedDistance) return;
    // Alternate sides, so a block that one side does not clear is tried from the other.
    sidestepKey_ = sidestepKey_ == KeyCode::D ? KeyCode::A : KeyCode::D;
    Hold(sidestepKey_, sidestepping_, true);
    sidestepLeft_ = kSidestepTime;
}

void DemoPilot::Hold(KeyCode key, bool& held, bool down) {
    if (held == down) return;
    Input::InjectKey(key, down);
    held = down;
}

void DemoPilot::Punch() {
    punching_ = !punching_;
    Input::InjectKey(KeyCode::Mouse0, punching_);
}

void DemoPilot::Release() {
    Hold(KeyCode::W, walking_, false);
    Hold(KeyCode::LeftShift, running_, false);
    Hold(KeyCode::Mouse0, punching_, false);
    Hold(sidestepKey_, sidestepping_, false);
    sidestepLeft_ = 0;
    progressTime_ = 0;
}

}  // namespace sky
