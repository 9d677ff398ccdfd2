#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMembership.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace sky {
namespace {
// Share of the tyre force's lever that rolls the car; lower keeps cars from tipping in turns.
constexpr float kRollInfluence = 0.1f;
// Rolling resistance of a free wheel, as a share of its load.
constexpr float kRollingResistance = 0.015f;
constexpr float kSmallest = 0.01f;
// Share of the tyre slip taken out per step: below 1 so wheels pulling on one body do not overshoot.
constexpr float kGripRate = 0.5f;
}  // namespace

WheelCollider::~WheelCollider() {
    if (link_.world) link_.world->GetMembership().ReleaseWheel(link_);
}

void WheelCollider::OnEnable() {
    PhysicsWorld::Get().GetMembership().AddWheel(*this, link_);
}

void WheelCollider::OnDisable() {
    if (!link_.world) return;
    link_.world->GetMembership().RemoveWheel(link_);
    grounded_ = false;
}

Rigidbody* WheelCollider::GetAttachedRigidbody() const {
    const WheelRecord* r = link_.world ? link_.world->GetRecords().Wheels().Find(link_.handle) : nullptr;
    return r && r->body ? r->body->rigidbody : nullptr;
}

float WheelCollider::GetRpm() const {
    return spinSpeed_ * 60.f / glm::two_pi<float>();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit.point = hitPoint_;
    hit.normal = hitNormal_;
    hit.force = hitForce_;
    hit.collider = hitCollider_.Get();
    return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = GetTransform();
    const glm::quat mount = t.GetRotation();
    position = t.TransformPoint(center) - mount * glm::vec3(0, 1, 0) * extension_;
    rotation = mount * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spinAngle_, glm::vec3(1, 0, 0));
}

bool WheelCollider::GetGroundRay(const BodyRecord* body, PhysicsQueries::WheelRay& ray) const {
    Rigidbody* rb = body ? body->rigidbody : nullptr;
    if (!rb || rb->isKinematic || !rb->IsInWorld()) return false;
    const Transform& t = GetTransform();
    ray.origin = t.TransformPoint(center);
    ray.direction = -(t.GetRotation() * glm::vec3(0, 1, 0));
    ray.length = std::max(suspensionDistance, 0.f) + std::max(radius, kSmallest);
    ray.layer = GetGameObject().GetLayer();
    ray.exclude = rb;
    return true;
}

void WheelCollider::GetParentPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = GetTransform();
    const glm::quat& mount = t.GetLocalRotation();
    position = t.GetLocalPosition() + mount * (t.GetLocalScale() * center) - mount * glm::vec3(0, 1, 0) * extension_;
    rotation = mount * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spinAngle_, glm::vec3(1, 0, 0));
}

void WheelCollider::Simulate(const RaycastHit* ground, const BodyRecord* body, float dt, int groundedOnBody) {
    const float r = std::max(radius, kSmallest);
    const float travel = std::max(suspensionDistance, 0.f);
    const float inertia = std::max(0.5f * mass * r * r, kSmallest);
    const bool wasGrounded = grounded_;
    grounded_ = false;
    Rigidbody* rb = body ? body->rigidbody : nullptr;
    const Transform& t = GetTransform();
    const glm::quat mount = t.GetRotation();
    const glm::vec3 up = mount * glm::vec3(0, 1, 0);
    const bool touching = rb && ground && ground->collider;
    if (!touching) {
        // In the air the wheel spins up under the motor and the brake stops it.
        extension_ = travel;
        compression_ = 0;
        hitForce_ = 0;
        hitCollider_.Reset();
        spinSpeed_ += motorTorque / inertia * dt;
        const float brake = std::max(brakeTorque, 0.f) / inertia * dt;
        spinSpeed_ = spinSpeed_ > 0 ? std::max(spinSpeed_ - brake, 0.f) : std::min(spinSpeed_ + brake, 0.f);
        spinAngle_ = std::fmod(spinAngle_ + spinSpeed_ * dt, glm::two_pi<float>());
        return;
    }
    const RaycastHit& hit = *ground;
    grounded_ = true;
    extension_ = std::max(hit.distance - r, 0.f);
    compression_ = travel - extension_;
    // Velocity of the wheel over the ground; its part along the suspension compresses it.
    // The body was settled for this step before the wheels ran: its Bullet body is pushed
    // directly, as Rigidbody::AddForceAtPosition would push it, without looking it up again.
    btRigidBody& own = *body->body;
    const auto push = [&own](const glm::vec3& force, const glm::vec3& at) {
        own.applyForce(ToBt(force), ToBt(at) - own.getCenterOfMassPosition());
        own.activate(true);
    };
    glm::vec3 velocity = ToGlm(own.getVelocityInLocalPoint(ToBt(hit.point) - own.getCenterOfMassPosition()));
    if (hit.rigidbody && !hit.rigidbody->isKinematic) velocity -= hit.rigidbody->GetPointVelocity(hit.point);
    const float compressionSpeed = wasGrounded ? -glm::dot(velocity, up) : 0.f;
    const SuspensionSpring& s = suspensionSpring;
    const float rest = travel * std::clamp(s.targetPosition, 0.f, 1.f);
    const float load = std::max(s.spring * (compression_ - rest) + s.damper * compressionSpeed, 0.f);
    hitPoint_ = hit.point;
    hitNormal_ = hit.normal;
    hitForce_ = load;
    hitCollider_ = hit.collider;
    push(up * load, hit.point);

    // Tyre grip in the ground plane: rolling direction from the steered wheel, and across it.
    const glm::vec3& n = hit.normal;
    const glm::vec3 heading =
        mount * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
    glm::vec3 forward = heading - n * glm::dot(heading, n);
    const float forwardLength = glm::length(forward);
    if (forwardLength < 1e-4f || dt <= 0) return;
    forward /= forwardLength;
    const glm::vec3 right = glm::cross(n, forward);
    const float along = glm::dot(velocity, forward);
    const float across = glm::dot(velocity, right);
    // Tyre forces act a little below the centre of mass, so they barely roll the car.
    const glm::vec3 centre = rb->GetPosition();
    const glm::vec3 lever = hit.point + up * (glm::dot(centre - hit.point, up) * (1 - kRollInfluence));
    // Forces that would take out a share of the slip in one step, shared by the wheels on the
    // ground, so together they settle it without overshoot.
    const float wheelsDown = static_cast<float>(std::max(groundedOnBody, 1));
    const float stop = -along * PhysicsQueries::EffectiveMass(*body, lever, forward) * kGripRate / (dt * wheelsDown);
    float lateral = -across * PhysicsQueries::EffectiveMass(*body, lever, right) * kGripRate / (dt * wheelsDown);
    float longitudinal = motorTorque / r;
    if (brakeTorque > 0)
        longitudinal += std::clamp(stop, -brakeTorque / r, brakeTorque / r);
    else if (motorTorque == 0)
        longitudinal += std::clamp(stop, -kRollingResistance * load, kRollingResistance * load);
    // Grip is limited by the load, along and across together.
    const float gripAlong = std::max(forwardFriction, 0.f) * load;
    const float gripAcross = std::max(sidewaysFriction, 0.f) * load;
    longitudinal = std::clamp(longitudinal, -gripAlong, gripAlong);
    lateral = std::clamp(lateral, -gripAcross, gripAcross);
    const float ex = gripAlong > 0 ? longitudinal / gripAlong : 0.f;
    const float ey = gripAcross > 0 ? lateral / gripAcross : 0.f;
    const float use = std::sqrt(ex * ex + ey * ey);
    if (use > 1) {
        longitudinal /= use;
        lateral /= use;
    }
    const glm::vec3 tyre = forward * longitudinal + right * lateral;
    push(tyre, lever);
    if (hit.rigidbody && !hit.rigidbody->isKinematic)
        hit.rigidbody->AddForceAtPosition(-tyre - up * load, hit.point);
    spinSpeed_ = along / r;
    spinAngle_ = std::fmod(spinAngle_ + spinSpeed_ * dt, glm::two_pi<float>());
}

SKY_RECORD(SuspensionSpring) {
    type.Field("spring", &SuspensionSpring::spring)
        .Field("damper", &SuspensionSpring::damper)
        .Field("targetPosition", &SuspensionSpring::targetPosition);
}

SKY_REGISTER(WheelCollider, sky::Component) {
    type.Field("center", &WheelCollider::center)
        .Field("radius", &WheelCollider::radius)
        .Field("mass", &WheelCollider::mass)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle)
        .ReadOnly("isGrounded", &WheelCollider::IsGrounded)
        .ReadOnly("rpm", &WheelCollider::GetRpm);
}

}  // namespace sky
