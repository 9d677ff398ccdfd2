#include "kits/character/ThirdPersonCamera.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "kits/character/CharacterQueries.h"

namespace sky::character {
namespace {

/// A target that moves farther than this in one frame has been put somewhere: cut to it.
constexpr float kSnapDistance = 10;
/// A clear distance this much short of the smoothed one is an obstacle, not rounding.
constexpr float kPullInSlack = 1e-3f;
/// Radius of the avoidance probe when the camera casts rays only.
constexpr float kProbeRadius = 0.1f;

/// One step of a critically damped spring from `current` toward `goal` (it settles in about
/// `smoothTime` without overshooting); `velocity` carries the spring from step to step.
template <class T>
T SmoothDamp(const T& current, const T& goal, T& velocity, float smoothTime, float dt) {
    if (!(smoothTime > 0)) {
        velocity = T(0);
        return goal;
    }
    if (!(dt > 0)) return current;
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // exp(-x), to within a fraction of a percent for the steps a frame takes.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const T change = current - goal;
    const T pull = (velocity + omega * change) * dt;
    velocity = (velocity - omega * pull) * decay;
    return goal + (change + pull) * decay;
}

}  // namespace

void ThirdPersonCamera::Awake() {
    for (auto [name, value] : {std::pair{"collisionRadius", &collisionRadius},
                               std::pair{"followSmoothTime", &followSmoothTime},
                               std::pair{"distanceSmoothTime", &distanceSmoothTime},
                               std::pair{"runDistance", &runDistance}}) {
        if (std::isfinite(*value) && *value >= 0) continue;
        Log::Error("{}: ThirdPersonCamera.{} must be 0 or more (got {}); using 0", GetGameObject().GetPath(), name,
                   *value);
        *value = 0;
    }
}

void ThirdPersonCamera::AddLookInput(const glm::vec2& degrees) {
    if (lockCamera || !std::isfinite(degrees.x) || !std::isfinite(degrees.y)) return;
    yaw_ = std::fmod(yaw_ + degrees.x, 360.f);
    pitch_ = std::clamp(pitch_ + degrees.y, yMinLimit, yMaxLimit);
}

bool ThirdPersonCamera::AnotherDriverActive() const {
    // Found by reflection so the kit needs no other kit: any component here reporting driving.
    for (const auto& component : GetGameObject().GetComponents()) {
        if (component.get() == this || !component->IsEnabled()) continue;
        const TypeInfo* type = TypeRegistry::Get().TypeOf(*component);
        if (!type) continue;
        const TypeInfo::FieldHit hit = type->FindField("driving");
        if (!hit.field || hit.field->isStatic || !hit.owner->cast) continue;
        const nlohmann::json value = hit.field->write(hit.owner->cast(component.get()));
        if (value.is_boolean() && value.get<bool>()) return true;
    }
    return false;
}

void ThirdPersonCamera::Snap(const glm::vec3& pivot) {
    pivot_ = pivot;
    pivotVelocity_ = glm::vec3(0);
    lastTarget_ = target->GetPosition();
    smoothDistance_ = std::max(distance, 0.f);
    distanceVelocity_ = 0;
    following_ = true;
}

float ThirdPersonCamera::ClearDistance(const glm::vec3& pivot, const glm::vec3& direction, float length,
                                       int layers) const {
    RaycastHit hit;
    bool blocked = false;
    if (collisionRadius > 0) {
        blocked = Physics::SphereCast(pivot, collisionRadius, direction, hit, length, layers,
                                      QueryTriggerInteraction::Ignore);
        // The sphere starts inside the target's own body when it shares a layer with the world:
        // a ray, which passes its own colliders, decides then.
        if (blocked && hit.collider && CharacterQueries::BelongsTo(*hit.collider, *target))
            blocked = CharacterQueries::Raycast(pivot, direction, length, layers, *target, hit);
    } else {
        blocked = CharacterQueries::Raycast(pivot, direction, length, layers, *target, hit);
    }
    return blocked ? std::max(hit.distance - clipMargin, 0.f) : length;
}

bool ThirdPersonCamera::InsideAvoided(const glm::vec3& position) const {
    for (const Collider* collider : Physics::OverlapSphere(position, std::max(collisionRadius, kProbeRadius),
                                                           avoidLayers, QueryTriggerInteraction::Ignore))
        if (collider && !CharacterQueries::BelongsTo(*collider, *target)) return true;
    return false;
}

void ThirdPersonCamera::LateUpdate() {
    if (!target) return;
    const Transform& followed = *target;
    if (!aimed_) {
        const glm::vec3 f = followed.GetForward();
        yaw_ = glm::degrees(std::atan2(f.x, f.z));
        aimed_ = true;
    }
    AddLookInput(
        {Input::GetAxis("Mouse X") * xMouseSensitivity, -Input::GetAxis("Mouse Y") * yMouseSensitivity});
    if (AnotherDriverActive()) {
        // Whoever drives now leaves the camera elsewhere: coming back is a cut.
        following_ = false;
        return;
    }

    const float dt = Time::DeltaTime();
    const glm::quat rotation = Transform::EulerToQuat({pitch_, yaw_, 0});
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 back = rotation * glm::vec3(0, 0, -1);
    const glm::vec3 here = followed.GetPosition();
    const glm::vec3 lookPoint = here + glm::vec3(0, offset.y, 0) + right * offset.x;
    if (!following_ || glm::distance(here, lastTarget_) > kSnapDistance) Snap(lookPoint);

    // The pace of the target, level only: falling or jumping is no reason to back off.
    const glm::vec2 moved(here.x - lastTarget_.x, here.z - lastTarget_.z);
    lastTarget_ = here;
    const float speed = dt > 0 ? glm::length(moved) / dt : 0.f;
    const float half = 0.5f * runSpeed;
    const float pace = half > 0 ? std::clamp((speed - half) / half, 0.f, 1.f) : 0.f;
    wantedDistance_ = std::max(distance, 0.f) + std::max(runDistance, 0.f) * pace;

    pivot_ = SmoothDamp(pivot_, lookPoint, pivotVelocity_, followSmoothTime, dt);
    smoothDistance_ = SmoothDamp(smoothDistance_, wantedDistance_, distanceVelocity_, distanceSmoothTime, dt);

    // Cast from the target's own look point, so nothing stands between the camera and the target.
    const glm::vec3 toCamera = pivot_ + back * smoothDistance_ - lookPoint;
    const float length = glm::length(toCamera);
    const glm::vec3 direction = length > 1e-4f ? toCamera / length : back;
    float clear = length > 0 ? ClearDistance(lookPoint, direction, length, cullingLayers) : 0.f;
    if (avoidLayers != 0 && clear > 0 && InsideAvoided(lookPoint + direction * clear))
        clear = std::min(clear, ClearDistance(lookPoint, direction, length, avoidLayers));
    clear = std::max(clear, std::min(minDistance, length));
    if (clear < smoothDistance_ - kPullInSlack) {
        // Pulled in at once; from here the distance grows back smoothly.
        smoothDistance_ = clear;
        distanceVelocity_ = 0;
    }
    currentDistance_ = clear;
    GetTransform().SetPositionAndRotation(lookPoint + direction * clear, rotation);
}

SKY_REGISTER(ThirdPersonCamera, sky::Component) {
    type.Field("target", &ThirdPersonCamera::target)
        .Field("offset", &ThirdPersonCamera::offset)
        .Field("distance", &ThirdPersonCamera::distance)
        .Field("minDistance", &ThirdPersonCamera::minDistance)
        .Field("xMouseSensitivity", &ThirdPersonCamera::xMouseSensitivity)
        .Field("yMouseSensitivity", &ThirdPersonCamera::yMouseSensitivity)
        .Field("yMinLimit", &ThirdPersonCamera::yMinLimit)
        .Field("yMaxLimit", &ThirdPersonCamera::yMaxLimit)
        .Field("cullingLayers", &ThirdPersonCamera::cullingLayers)
        .Field("clipMargin", &ThirdPersonCamera::clipMargin)
        .Field("collisionRadius", &ThirdPersonCamera::collisionRadius)
        .Field("avoidLayers", &ThirdPersonCamera::avoidLayers)
        .Field("followSmoothTime", &ThirdPersonCamera::followSmoothTime)
        .Field("distanceSmoothTime", &ThirdPersonCamera::distanceSmoothTime)
        .Field("runDistance", &ThirdPersonCamera::runDistance)
        .Field("runSpeed", &ThirdPersonCamera::runSpeed)
        .Field("lockCamera", &ThirdPersonCamera::lockCamera)
        .ReadOnly("yaw", &ThirdPersonCamera::GetYaw)
        .ReadOnly("pitch", &ThirdPersonCamera::GetPitch)
        .ReadOnly("currentDistance", &ThirdPersonCamera::GetCurrentDistance)
        .ReadOnly("wantedDistance", &ThirdPersonCamera::GetWantedDistance)
        .Op("SetLockCamera", &ThirdPersonCamera::SetLockCamera);
}

}  // namespace sky::character
