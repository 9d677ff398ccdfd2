/*
 * Turns steer, throttle and brake into wheel collider settings and keeps the bike from falling
 * over. Move stores the clamped steer, and FixedUpdate reads it to choose a lean, then pulls the
 * roll toward that lean with a damped spring torque. Start has to fill the wheel slots and record
 * the bars' rest rotation before Update may turn them.
 */
#include "kits/vehicle/BikeController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sky::vehicle {

void BikeController::Start() {
    VehicleController::Start();
    for (WheelCollider* wheel : FindWheels()) {
        // A collider already assigned is skipped, or it could also fill the other slot when that
        // one is empty.
        if (wheel == colliderFront.Get() || wheel == colliderBack.Get()) continue;
        Ref<WheelCollider>& slot = LocalMount(*wheel).z >= 0 ? colliderFront : colliderBack;
        if (!slot) slot = wheel;
    }
    if (!colliderFront || !colliderBack)
        Log::Error("{}: bike has no wheel collider at the {} (wheel colliders go on child objects)",
                   GetGameObject().GetPath(),
                   !colliderFront && !colliderBack ? "front and back"
                   : !colliderFront                ? "front"
                                                   : "back");
    LinkWheel(colliderFront.Get(), wheelFront.Get());
    LinkWheel(colliderBack.Get(), wheelBack.Get());
    if (steering) steeringRest_ = steering->GetLocalRotation();
    started_ = true;
}

void BikeController::Update() {
    Transform* bars = steering.Get();
    // Before Start has run, steeringRest_ is still the identity and would wipe out the bars' own
    // tilt. Building on the rest rotation each frame also keeps the steer angle from adding up.
    if (!bars || !started_ || !colliderFront) return;
    bars->SetLocalRotation(steeringRest_ *
                           glm::angleAxis(glm::radians(colliderFront->steerAngle), glm::vec3(0, 1, 0)));
}

void BikeController::Move(float steer, float throttle, float brake) {
    steer_ = std::clamp(steer, -1.f, 1.f);
    throttle = std::clamp(throttle, -1.f, 1.f);
    brake = std::clamp(brake, 0.f, 1.f);
    if (colliderFront) {
        colliderFront->steerAngle = steer_ * maxSteerAngle;
        colliderFront->motorTorque = 0;
        colliderFront->brakeTorque = brake * brakeTorque;
    }
    if (colliderBack) {
        // A brake of 0.25 leaves three quarters of the drive torque, and a full brake leaves none.
        colliderBack->motorTorque = DriveTorque(throttle) * (1 - brake);  // the brake wins
        colliderBack->brakeTorque = brake * brakeTorque;
    }
}

void BikeController::FixedUpdate() {
    Rigidbody* body = GetRigidbody();
    if (!body || body->isKinematic) return;
    const Transform& t = GetTransform();
    glm::vec3 forward = t.GetForward();
    forward.y = 0;
    if (glm::dot(forward, forward) < 1e-6f) return;  // pointing straight up or down: nothing to roll about
    forward = glm::normalize(forward);
    // Lean into the turn, more the faster the bike goes.
    const float speedShare = maxSpeed > 0 ? std::clamp(std::abs(GetSpeed()) / maxSpeed, 0.f, 1.f) : 0.f;
    // With leanAngle 25, full steer at half of maxSpeed gives 12.5 degrees.
    const float lean = glm::radians(leanAngle) * steer_ * speedShare;
    // The minus sign tips the wanted up toward +X for a positive steer when the bike faces +Z.
    const glm::vec3 wantedUp = glm::angleAxis(-lean, forward) * glm::vec3(0, 1, 0);
    // Close to the roll error in radians while it is small. Taking only the part along forward
    // leaves pitch alone.
    const float rollError = glm::dot(glm::cross(t.GetUp(), wantedUp), forward);
    const float rollRate = glm::dot(body->GetAngularVelocity(), forward);
    // Applied as an acceleration, so the strengths hold for a bike of any mass. An error of 0.1
    // with no roll rate gives about 6 radians per second squared at the default strength.
    body->AddTorque(forward * (rollError * balanceStrength - rollRate * balanceDamping),
                    ForceMode::Acceleration);
}

SKY_REGISTER(BikeController, sky::vehicle::VehicleController) {
    type.Field("wheelFront", &BikeController::wheelFront)
        .Field("wheelBack", &BikeController::wheelBack)
        .Field("colliderFront", &BikeController::colliderFront)
        .Field("colliderBack", &BikeController::colliderBack)
        .Field("steering", &BikeController::steering)
        .Field("leanAngle", &BikeController::leanAngle)
        .Field("balanceStrength", &BikeController::balanceStrength)
        .Field("balanceDamping", &BikeController::balanceDamping);
}

}  // namespace sky::vehicle
