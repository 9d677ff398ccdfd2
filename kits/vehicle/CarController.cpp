#include "kits/vehicle/CarController.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sky::vehicle {
namespace {
// Bodies lighter than this (figures, loose props) are run over, not crashed into.
constexpr float kLightBody = 300;
// Roll rate (radians per second) a hit at rollOverSpeed gives, and the most any hit gives.
constexpr float kRollSpin = 7;
constexpr float kMaxRollSpin = 11;
// Upward velocity change (units per second) that lifts the car onto its side.
constexpr float kRollLift = 4;
// The body turns about the car's pivot, on the road, so a car on its side would stand itself back
// up; once tipped this far (uprightness), gravity acts at the body's middle this high instead.
constexpr float kTipped = 0.6f;
constexpr float kMassHeight = 0.8f;
}  // namespace

void CarController::Start() {
    VehicleController::Start();
    // A roll-over spins faster than a body's default limit allows; the limit comes back when
    // nothing drives the car any more (a stripped wreck must not spin through the ground).
    if (Rigidbody* body = GetRigidbody(); body && body->maxAngularVelocity >= 0 &&
                                          body->maxAngularVelocity < kMaxRollSpin) {
        bodySpinLimit_ = body->maxAngularVelocity;
        body->maxAngularVelocity = kMaxRollSpin;
    }
    std::array<Ref<WheelCollider>*, 4> slots{&colliderFR, &colliderFL, &colliderRR, &colliderRL};
    for (WheelCollider* wheel : FindWheels()) {
        if (wheel == colliderFR.Get() || wheel == colliderFL.Get() || wheel == colliderRR.Get() ||
            wheel == colliderRL.Get())
            continue;
        const glm::vec3 at = LocalMount(*wheel);
        Ref<WheelCollider>& slot = *slots[(at.z >= 0 ? 0 : 2) + (at.x >= 0 ? 0 : 1)];
        if (!slot) slot = wheel;
    }
    static constexpr std::array<const char*, 4> kNames{"front right", "front left", "back right",
                                                       "back left"};
    const std::array<Transform*, 4> visuals = GetWheelTransforms();
    std::string missing;
    std::string unseen;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!*slots[i]) missing += std::string(missing.empty() ? "" : ", ") + kNames[i];
        if (!visuals[i]) unseen += std::string(unseen.empty() ? "" : ", ") + kNames[i];
        LinkWheel(slots[i]->Get(), visuals[i]);
    }
    if (!missing.empty())
        Log::Error("{}: car has no wheel collider at the {} (wheel colliders go on child objects)",
                   GetGameObject().GetPath(), missing);
    // The car still drives; whoever reads the wheel models gets an empty entry for each one missing.
    if (!unseen.empty())
        Log::Warning("{}: car has no wheel model at the {} (set wheelFR, wheelFL, wheelRR, wheelRL)",
                     GetGameObject().GetPath(), unseen);
}

void CarController::Move(float steer, float throttle, float brake) {
    steer = std::clamp(steer, -1.f, 1.f);
    throttle = std::clamp(throttle, -1.f, 1.f);
    brake = std::clamp(brake, 0.f, 1.f);
    // The brake wins over the throttle; the two driven wheels share the torque.
    const float drive = DriveTorque(throttle) * (1 - brake) * 0.5f;
    steer_ = steer;
    for (WheelCollider* front : {colliderFR.Get(), colliderFL.Get()}) {
        if (!front) continue;
        front->steerAngle = steer * maxSteerAngle;
        front->motorTorque = 0;
        front->brakeTorque = brake * brakeTorque;
    }
    for (WheelCollider* back : {colliderRR.Get(), colliderRL.Get()}) {
        if (!back) continue;
        back->motorTorque = drive;
        back->brakeTorque = brake * brakeTorque;
    }
}

void CarController::OnCollisionEnter(const Collision& collision) {
    Rigidbody* body = GetRigidbody();
    if (!body || body->isKinematic || rollOverSpeed <= 0) return;
    if (collision.rigidbody && collision.rigidbody->mass < kLightBody) return;
    if (collision.contactCount == 0) return;
    glm::vec3 push(0);
    for (int i = 0; i < collision.contactCount; ++i)
        push += collision.contacts[static_cast<size_t>(i)].normal;
    // The road, a kerb under the body or a landing pushes up, not across: no crash.
    const float across = std::hypot(push.x, push.z);
    if (across <= std::abs(push.y) || across < 1e-4f) return;
    push = glm::vec3(push.x, 0, push.z) / across;
    // How fast the two closed in along the hit: a scrape along a wall is no crash either.
    const float hit = glm::dot(collision.relativeVelocity, push);
    if (hit < rollOverSpeed) return;
    // A car is narrower than it is long: it goes over sideways, its roof the way the hit pushes
    // (a head-on hit tips it toward the side it was steering to, or its left).
    const Transform& t = GetTransform();
    const float lateral = glm::dot(push, t.GetRight());
    const float side = std::abs(lateral) > 0.2f ? (lateral > 0 ? 1.f : -1.f) : (steer_ > 0 ? -1.f : 1.f);
    body->AddTorque(t.GetForward() * (-side * std::min(kRollSpin * hit / rollOverSpeed, kMaxRollSpin)),
                    ForceMode::VelocityChange);
    body->AddForce(glm::vec3(0, kRollLift, 0), ForceMode::VelocityChange);
}

void CarController::OnDestroy() {
    if (Rigidbody* body = GetRigidbody(); body && bodySpinLimit_ >= 0) body->maxAngularVelocity = bodySpinLimit_;
    VehicleController::OnDestroy();
}

void CarController::FixedUpdate() {
    Rigidbody* body = GetRigidbody();
    if (!body || body->isKinematic || !body->useGravity) return;
    const Transform& t = GetTransform();
    if (t.GetUp().y >= kTipped) return;
    body->AddTorque(glm::cross(t.GetUp() * kMassHeight, Physics::GetGravity() * body->mass));
}

std::array<Transform*, 4> CarController::GetWheelTransforms() const {
    return {wheelFR.Get(), wheelFL.Get(), wheelRR.Get(), wheelRL.Get()};
}

SKY_REGISTER(CarController, sky::vehicle::VehicleController) {
    type.Field("wheelFR", &CarController::wheelFR)
        .Field("wheelFL", &CarController::wheelFL)
        .Field("wheelRR", &CarController::wheelRR)
        .Field("wheelRL", &CarController::wheelRL)
        .Field("colliderFR", &CarController::colliderFR)
        .Field("colliderFL", &CarController::colliderFL)
        .Field("colliderRR", &CarController::colliderRR)
        .Field("colliderRL", &CarController::colliderRL)
        .Field("openDoorSound", &CarController::openDoorSound)
        .Field("closeDoorSound", &CarController::closeDoorSound)
        .Field("rollOverSpeed", &CarController::rollOverSpeed);
}

}  // namespace sky::vehicle
