#include "app/DemoPilot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "kits/character/ThirdPersonCamera.h"
#include "services/MaxSdk.h"
#include "services/MobileAdsSdk.h"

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

// Driving: the pace kept between sites, units per second, and the heading error that earns full
// lock (smaller errors are steered in pulses, as a player taps A or D).
constexpr float kDriveSpeed = 9;
constexpr float kFullLock = 12;
// Throttle on while the car creeps slower than kStuckSpeed for kStuckTime: it is against
// something, and backs out with the wheel turned the other way for kReverseTime.
constexpr float kStuckSpeed = 0.6f;
constexpr float kStuckTime = 1.5f;
constexpr float kReverseTime = 1.5f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// Compass heading of a direction, degrees (0 along +z, 90 along +x).
float Heading(const glm::vec3& direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}
}  // namespace

void DemoPilot::Tick() {
    for (KeyCode key : tapped_) Input::InjectKey(key, false);
    tapped_.clear();
}

void DemoPilot::Tap(KeyCode key) {
    Input::InjectKey(key, true);
    tapped_.push_back(key);
}

void DemoPilot::HoldKey(KeyCode key, bool down) {
    const auto it = std::find(heldKeys_.begin(), heldKeys_.end(), key);
    if (down == (it != heldKeys_.end())) return;
    Input::InjectKey(key, down);
    if (down)
        heldKeys_.push_back(key);
    else
        heldKeys_.erase(it);
}

float DemoPilot::Aim(const glm::vec3& point) {
    Camera* view = Camera::GetMain();
    auto* camera = GameObject::FindObjectOfType<character::ThirdPersonCamera>();
    if (!view || !camera) return -1;
    const Transform& eye = view->GetGameObject().GetTransform();
    const glm::vec3 forward = eye.GetForward();
    const glm::vec3 to = point - eye.GetPosition();
    const float yawError = std::remainder(Heading(to) - Heading(forward), 360.f);
    // Pitch grows looking down.
    const float pitchError = glm::degrees(std::asin(std::clamp(forward.y, -1.f, 1.f))) -
                             glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
    const float yaw = std::clamp(yawError, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    const float pitch = std::clamp(pitchError, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    // Mouse up looks up: the camera's pitch moves against the mouse's y.
    const float xPerPixel = InputSystem::kMouseAxisScale * std::max(camera->xMouseSensitivity, 0.01f);
    const float yPerPixel = InputSystem::kMouseAxisScale * std::max(camera->yMouseSensitivity, 0.01f);
    Input::InjectMouseDelta({yaw / xPerPixel, -pitch / yPerPixel});
    return std::max(std::abs(yawError), std::abs(pitchError));
}

bool DemoPilot::Click(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* button = go ? go->GetComponent<Button>() : nullptr;
    return button && button->Click();
}

bool DemoPilot::AdOnScreen() {
    const services::MaxSdk* max = services::MaxSdk::TryGet();
    const services::MobileAdsSdk* admob = services::MobileAdsSdk::TryGet();
    return (max && max->IsShowingFullScreenAd()) || (admob && admob->ShowingAd());
}

GameObject* DemoPilot::AtScreenCentre(float range) {
    Camera* view = Camera::GetMain();
    if (!view) return nullptr;
    int unseen = 1 << 2;  // "Ignore Raycast"
    for (const char* layer : {"Player", "Projectile", "Detector"})
        if (const int l = Layers::NameToLayer(layer); l >= 0) unseen |= 1 << l;
    RaycastHit hit;
    if (!Physics::Raycast(view->ViewportPointToRay({0.5f, 0.5f, 0}), hit, range, ~unseen,
                          QueryTriggerInteraction::Ignore))
        return nullptr;
    return hit.gameObject ? &hit.gameObject->GetTransform().GetRoot().GetGameObject() : nullptr;
}

float DemoPilot::Drive(const Transform& car, float speed, const glm::vec3& target, float stopDistance) {
    const glm::vec3 position = car.GetPosition();
    const float distance = FlatDistance(target, position);
    const float dt = Time::DeltaTime();
    if (distance <= stopDistance) {
        Pedals(0, 0, true);
        return distance;
    }
    const float error = std::remainder(Heading(NextCorner(position, target) - position) - Heading(car.GetForward()), 360.f);
    if (reverseLeft_ > 0) {
        reverseLeft_ -= dt;
        Pedals(error > 0 ? -1 : 1, -1, false);
        return distance;
    }
    // Pulse the steering for small errors: held on the share of frames the error asks for.
    const float lock = std::clamp(std::abs(error) / kFullLock, 0.f, 1.f);
    steerPhase_ += lock;
    int steer = 0;
    if (steerPhase_ >= 1) {
        steerPhase_ -= 1;
        steer = error > 0 ? 1 : -1;
    }
    // Slow down for a sharp turn; keep a steady pace otherwise.
    const float pace = std::abs(error) > 45 ? kDriveSpeed * 0.5f : kDriveSpeed;
    const int throttle = speed < pace ? 1 : 0;
    Pedals(steer, throttle, speed > pace + 3);
    stuckTime_ = throttle > 0 && std::abs(speed) < kStuckSpeed ? stuckTime_ + dt : 0;
    if (stuckTime_ >= kStuckTime) {
        stuckTime_ = 0;
        reverseLeft_ = kReverseTime;
    }
    return distance;
}

void DemoPilot::Pedals(int steer, int throttle, bool brake) {
    HoldKey(KeyCode::D, steer > 0);
    HoldKey(KeyCode::A, steer < 0);
    HoldKey(KeyCode::W, throttle > 0);
    HoldKey(KeyCode::S, throttle < 0);
    HoldKey(KeyCode::Space, brake);
}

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
    while (!heldKeys_.empty()) HoldKey(heldKeys_.back(), false);
    stuckTime_ = 0;
    reverseLeft_ = 0;
}

}  // namespace sky
