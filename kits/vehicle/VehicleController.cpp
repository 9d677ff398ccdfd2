#include "kits/vehicle/VehicleController.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sky::vehicle {
namespace {
// A dummy is only made of a vehicle at rest on its wheels: this upright, turning and sliding no faster.
constexpr float kDummyUpright = 0.9f;
constexpr float kDummySpin = 0.6f;
constexpr float kDummySlide = 1.0f;
// Surfaces facing up this much are ground a dummy may drive on.
constexpr float kGroundNormal = 0.7f;
// The ground probe starts this far above the vehicle's origin and reaches this far below its wheels.
constexpr float kProbeLift = 0.5f;
constexpr float kProbeReach = 1.0f;
// The driven wheels carry about this share of the weight.
constexpr float kDrivenShare = 0.5f;
// Longest a woken dummy's wheel models wait for the wheels to meet the ground.
constexpr double kWakeWait = 0.25;

/// The turn whose up axis is `normal` and whose forward lies over the heading `yaw`.
glm::quat GroundFrame(const glm::vec3& normal, float yaw) {
    // Level ground (most roads) is a plain turn about the vertical.
    if (normal == glm::vec3(0, 1, 0)) return glm::angleAxis(yaw, normal);
    const glm::vec3 heading(std::sin(yaw), 0, std::cos(yaw));
    glm::vec3 forward = heading - normal * glm::dot(heading, normal);
    const float length = glm::length(forward);
    forward = length > 1e-4f ? forward / length : glm::vec3(0, 0, 1);
    return glm::quat_cast(glm::mat3(glm::cross(normal, forward), normal, forward));
}
}  // namespace

void VehicleController::Awake() {
    body_ = GetComponent<Rigidbody>();
}

void VehicleController::Start() {
    // A body added after this component is found here.
    if (!body_) body_ = GetComponent<Rigidbody>();
    if (!body_)
        Log::Error("{}: a vehicle controller needs a Rigidbody on the same object",
                   GetGameObject().GetPath());
}

Rigidbody* VehicleController::GetRigidbody() const {
    return body_.Get();
}

float VehicleController::GetSpeed() const {
    if (dummy_.on) return dummy_.speed;
    return body_ ? glm::dot(body_->GetVelocity(), GetTransform().GetForward()) : 0.f;
}

float VehicleController::DriveTorque(float throttle) const {
    const float speed = GetSpeed();
    if (throttle > 0 && speed >= maxSpeed) return 0;
    if (throttle < 0 && -speed >= maxReverseSpeed) return 0;
    return throttle * motorTorque;
}

void VehicleController::SetEngineOn(bool on) {
    if (on == engineOn_) return;
    engineOn_ = on;
    if (!engineSound) return;
    if (on) {
        engineSound->loop = true;
        engineSound->Play();
    } else {
        engineSound->Stop();
    }
}

void VehicleController::OnDisable() {
    // A switched-off controller leaves a real body behind, its wheels rolling freely.
    EndDummy();
    for (const WheelLink& link : links_) {
        if (!link.wheel) continue;
        link.wheel->motorTorque = 0;
        link.wheel->brakeTorque = 0;
        link.wheel->steerAngle = 0;
    }
}

void VehicleController::LinkWheel(WheelCollider* wheel, Transform* visual) {
    if (!wheel) return;
    WheelLink link{wheel, visual, glm::quat(1, 0, 0, 0)};
    if (visual) {
        const Transform& mount = wheel->GetTransform();
        // A model that carries its own collider would drag the mount point along with it.
        if (visual == &mount || mount.IsChildOf(*visual)) {
            Log::Error("{}: wheel model {} holds its wheel collider; give the collider its own object",
                       GetGameObject().GetPath(), visual->GetGameObject().GetPath());
            link.visual.Reset();
        } else {
            glm::vec3 position;
            glm::quat rotation;
            wheel->GetWorldPose(position, rotation);
            link.offset = glm::inverse(rotation) * visual->GetRotation();
        }
    }
    links_.push_back(link);
}

std::vector<WheelCollider*> VehicleController::FindWheels() const {
    return GetGameObject().GetComponentsInChildren<WheelCollider>(true);
}

glm::vec3 VehicleController::LocalMount(const WheelCollider& wheel) const {
    return GetTransform().InverseTransformPoint(wheel.GetTransform().TransformPoint(wheel.center));
}

bool VehicleController::BeginDummy() {
    if (dummy_.on) return true;
    Rigidbody* body = body_.Get();
    if (!body || !body->IsInWorld() || body->isKinematic || body->constraints != RigidbodyConstraints::None ||
        links_.empty())
        return false;
    const Transform& t = GetTransform();
    const glm::vec3 velocity = body->GetVelocity();
    if (t.GetUp().y < kDummyUpright || glm::length(body->GetAngularVelocity()) > kDummySpin ||
        std::abs(glm::dot(velocity, t.GetRight())) > kDummySlide)
        return false;
    glm::vec3 point(0);
    glm::vec3 normal(0);
    float front = -Physics::kInfinity;
    float back = Physics::kInfinity;
    for (const WheelLink& link : links_) {
        WheelHit hit;
        // On a moving body the dummy would be left behind: only static ground will do.
        if (!link.wheel || !link.wheel->GetGroundHit(hit) || !hit.collider ||
            hit.collider->GetAttachedRigidbody())
            return false;
        point += hit.point;
        normal += hit.normal;
        const float z = LocalMount(*link.wheel).z;
        front = std::max(front, z);
        back = std::min(back, z);
    }
    normal = glm::normalize(normal);
    if (normal.y < kGroundNormal) return false;
    Dummy& d = dummy_;
    d.on = true;
    d.groundPoint = point / static_cast<float>(links_.size());
    d.groundNormal = normal;
    d.height = glm::dot(t.GetPosition() - d.groundPoint, normal);
    d.wheelbase = std::max(front - back, 0.5f);
    d.acceleration = GetDriveAcceleration();
    d.deceleration = GetBrakeDeceleration();
    d.speed = glm::dot(velocity, t.GetForward());
    const glm::vec3 forward = t.GetForward();
    d.yaw = std::atan2(forward.x, forward.z);
    d.yawRate = glm::dot(body->GetAngularVelocity(), normal);
    d.tilt = glm::inverse(GroundFrame(normal, d.yaw)) * t.GetRotation();
    wokeAt_ = -1;
    body->isKinematic = true;
    // The wheels rest out of the physics world, keeping their last pose for their models.
    for (WheelLink& link : links_) {
        link.wheel->motorTorque = 0;
        link.wheel->brakeTorque = 0;
        link.rested = link.wheel->IsEnabled();
        link.wheel->SetEnabled(false);
    }
    // So do its trigger volumes (the door's handle): nobody is near enough to step into them.
    GetGameObject().ForEachComponentInChildren<Collider>([this](Collider& c) {
        if (!c.isTrigger || !c.IsEnabled()) return;
        c.SetEnabled(false);
        restedTriggers_.emplace_back(c);
    });
    return true;
}

void VehicleController::EndDummy() {
    if (!dummy_.on) return;
    dummy_.on = false;
    wokeAt_ = Time::GameTime();
    for (WheelLink& link : links_) {
        if (link.wheel && link.rested) link.wheel->SetEnabled(true);
        link.rested = false;
    }
    for (const Ref<Collider>& trigger : restedTriggers_)
        if (trigger) trigger->SetEnabled(true);
    restedTriggers_.clear();
    Rigidbody* body = body_.Get();
    if (!body) return;
    body->isKinematic = false;
    body->SetVelocity(GetTransform().GetForward() * dummy_.speed);
    body->SetAngularVelocity(dummy_.groundNormal * dummy_.yawRate);
}

void VehicleController::MoveDummy(float steer, float wantedSpeed, float dt, bool probeGround) {
    Dummy& d = dummy_;
    if (!d.on || !(dt > 0)) return;
    wantedSpeed = std::clamp(wantedSpeed, -maxReverseSpeed, maxSpeed);
    if (d.speed < wantedSpeed)
        d.speed = std::min(wantedSpeed, d.speed + d.acceleration * dt);
    else
        d.speed = std::max(wantedSpeed, d.speed - d.deceleration * dt);
    // A bicycle's turn: the heading follows the front wheels' angle over the wheelbase.
    const float angle = glm::radians(std::clamp(steer, -1.f, 1.f) * maxSteerAngle);
    d.yawRate = d.speed * std::tan(angle) / d.wheelbase;
    d.yaw += d.yawRate * dt;
    Transform& t = GetTransform();
    glm::vec3 position = t.GetPosition() + GroundFrame(d.groundNormal, d.yaw) * glm::vec3(0, 0, d.speed * dt);
    if (probeGround) {
        RaycastHit ground;
        const glm::vec3 under =
            position - d.groundNormal * (glm::dot(position - d.groundPoint, d.groundNormal));
        if (!FindGround(under + d.groundNormal * kProbeLift, -d.groundNormal, kProbeLift + kProbeReach,
                        ground)) {
            // Off the edge of its ground: the physics takes the car from here.
            EndDummy();
            return;
        }
        if (ground.collider) {
            d.groundPoint = ground.point;
            d.groundNormal = ground.normal;
        }
    }
    position -= d.groundNormal * (glm::dot(position - d.groundPoint, d.groundNormal) - d.height);
    t.SetPositionAndRotation(position, GroundFrame(d.groundNormal, d.yaw) * d.tilt);
}

bool VehicleController::FindGround(const glm::vec3& origin, const glm::vec3& down, float reach,
                                   RaycastHit& ground) {
    const Transform& self = GetTransform().GetRoot();
    // Static, facing up, not this vehicle; a hit that is none of these leaves `ground` empty.
    auto usable = [&self](const RaycastHit& hit) {
        return hit.collider && !hit.rigidbody && hit.normal.y >= kGroundNormal &&
               &hit.collider->GetTransform().GetRoot() != &self;
    };
    RaycastHit nearest;
    if (!Physics::Raycast(origin, down, nearest, reach, Physics::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
        return false;
    ground = RaycastHit{};
    if (usable(nearest)) {
        ground = nearest;
    } else if (&nearest.collider->GetTransform().GetRoot() == &self) {
        Physics::RaycastAll(origin, down, probeHits_, reach, Physics::kDefaultRaycastLayers,
                            QueryTriggerInteraction::Ignore);
        for (const RaycastHit& hit : probeHits_)
            if (usable(hit)) {
                ground = hit;
                break;
            }
    }
    return true;
}

float VehicleController::WheelRadius() const {
    const WheelCollider* wheel = links_.empty() ? nullptr : links_.front().wheel.Get();
    return std::max(wheel ? wheel->radius : 0.5f, 0.01f);
}

float VehicleController::TyreGrip() const {
    const WheelCollider* wheel = links_.empty() ? nullptr : links_.front().wheel.Get();
    return std::max(wheel ? wheel->forwardFriction : 1.f, 0.f) * glm::length(Physics::GetGravity());
}

float VehicleController::GetDriveAcceleration() const {
    const float mass = body_ && body_->mass > 0 ? body_->mass : 1.f;
    return std::min(std::abs(motorTorque) / (WheelRadius() * mass), TyreGrip() * kDrivenShare);
}

float VehicleController::GetBrakeDeceleration() const {
    const float mass = body_ && body_->mass > 0 ? body_->mass : 1.f;
    const float brakes = std::abs(brakeTorque) * static_cast<float>(links_.size()) / (WheelRadius() * mass);
    return std::min(brakes, TyreGrip());
}

void VehicleController::PlaceWheelModels() {
    for (const WheelLink& link : links_) {
        if (!link.wheel || !link.visual) continue;
        glm::vec3 position;
        glm::quat rotation;
        Transform& visual = *link.visual;
        // A model beside its wheel under an unscaled parent (a car's root) is placed in that
        // parent's space, without the trip through the world and back.
        const Transform* parent = visual.GetParent();
        if (parent && parent == link.wheel->GetTransform().GetParent() &&
            parent->GetLossyScale() == glm::vec3(1)) {
            link.wheel->GetParentPose(position, rotation);
            visual.SetLocalPosition(position);
            visual.SetLocalRotation(glm::normalize(rotation * link.offset));
            continue;
        }
        link.wheel->GetWorldPose(position, rotation);
        visual.SetPositionAndRotation(position, rotation * link.offset);
    }
}

void VehicleController::LateUpdate() {
    // A dummy's wheels do not touch the ground; their models stay as they were until the wheels
    // of a woken one have met it again.
    bool placeWheels = !dummy_.on;
    if (placeWheels && wokeAt_ >= 0) {
        bool grounded = Time::GameTime() - wokeAt_ >= kWakeWait;
        for (const WheelLink& link : links_)
            grounded = grounded || (link.wheel && link.wheel->IsGrounded());
        if (grounded)
            wokeAt_ = -1;
        else
            placeWheels = false;
    }
    if (placeWheels) PlaceWheelModels();
    if (engineOn_ && engineSound && maxSpeed > 0) {
        const float share = std::clamp(std::abs(GetSpeed()) / maxSpeed, 0.f, 1.f);
        engineSound->pitch = idlePitch + (topPitch - idlePitch) * share;
    }
}

SKY_REGISTER(VehicleController, sky::Component) {
    type.Field("maxSpeed", &VehicleController::maxSpeed)
        .Field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .Field("motorTorque", &VehicleController::motorTorque)
        .Field("brakeTorque", &VehicleController::brakeTorque)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Field("engineSound", &VehicleController::engineSound)
        .Field("idlePitch", &VehicleController::idlePitch)
        .Field("topPitch", &VehicleController::topPitch)
        .ReadOnly("speed", &VehicleController::GetSpeed)
        .ReadOnly("engineOn", &VehicleController::IsEngineOn)
        .Op("SetEngineOn", &VehicleController::SetEngineOn);
}

}  // namespace sky::vehicle
