#include "kits/vehicle/VehicleController.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sky::vehicle {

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
    // A switched-off controller leaves the wheels rolling freely.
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

void VehicleController::LateUpdate() {
    for (const WheelLink& link : links_) {
        if (!link.wheel || !link.visual) continue;
        glm::vec3 position;
        glm::quat rotation;
        Transform& visual = *link.visual;
        // A model beside its wheel under an unscaled parent (a car's root) is placed in that
        // parent's space, without the trip through the world and back.
        const Transform* parent = visual.GetParent();
        if (parent && parent == link.wheel->GetTransform().GetParent() && parent->GetLossyScale() == glm::vec3(1)) {
            link.wheel->GetParentPose(position, rotation);
            visual.SetLocalPosition(position);
            visual.SetLocalRotation(glm::normalize(rotation * link.offset));
            continue;
        }
        link.wheel->GetWorldPose(position, rotation);
        visual.SetPositionAndRotation(position, rotation * link.offset);
    }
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
