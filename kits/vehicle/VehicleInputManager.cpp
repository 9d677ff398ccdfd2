/*
 * Holds the player's driving input and moves control between the hero camera and a vehicle. Touch
 * controls store clamped values through the setters, and GetDriveInput returns those or the
 * keyboard's, depending on controlMode. GetIn and GetOut only change the request flag, while
 * EnterDrivingMode and ExitDrivingMode also change the vehicle's status and the cameras kept by
 * TrafficManager. The vehicle reference links the two: entering fills it and leaving empties it.
 */
#include "kits/vehicle/VehicleInputManager.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/BikeParts.h"
#include "kits/vehicle/TrafficManager.h"
#include "kits/vehicle/VehicleCamera.h"

namespace sky::vehicle {
namespace {
Ref<VehicleInputManager> instance;
}  // namespace

// OnEnable only ever writes the shared reference, so a manager disabled since then is filtered out
// here. Callers must be ready for nullptr.
VehicleInputManager* VehicleInputManager::Instance() {
    VehicleInputManager* manager = instance.Get();
    return manager && manager->IsActiveAndEnabled() ? manager : nullptr;
}

void VehicleInputManager::OnEnable() {
    instance = this;
}

void VehicleInputManager::Update() {
    if (touchControls) {
        const bool show = controlMode == ControlMode::Touch && driveRequest;
        // Compares first, so SetActive runs only when the visibility really changes and not every
        // frame.
        if (touchControls->IsActiveSelf() != show) touchControls->SetActive(show);
    }
}

void VehicleInputManager::GetIn() {
    driveRequest = true;
}

void VehicleInputManager::GetOut() {
    driveRequest = false;
}

void VehicleInputManager::SetSteer(float value) {
    touchSteer = std::clamp(value, -1.f, 1.f);
}

void VehicleInputManager::SetThrottle(float value) {
    touchThrottle = std::clamp(value, -1.f, 1.f);
}

void VehicleInputManager::SetBrake(float value) {
    touchBrake = std::clamp(value, 0.f, 1.f);
}

DriveInput VehicleInputManager::KeyboardInput() {
    return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"),
            Input::GetKey(KeyCode::Space) ? 1.f : 0.f};
}

DriveInput VehicleInputManager::GetDriveInput() const {
    // The touch values keep their last setting between frames, so a released control has to send 0
    // itself.
    if (controlMode == ControlMode::Touch) return {touchSteer, touchThrottle, touchBrake};
    return KeyboardInput();
}

AIVehicle* VehicleInputManager::FindNearestVehicle() const {
    const TrafficManager* traffic = TrafficManager::Instance();
    if (!traffic || !traffic->player) return nullptr;
    const glm::vec3 from = traffic->player->GetPosition();
    AIVehicle* nearest = nullptr;
    // The limit starts at the search radius and shrinks to each accepted distance. With a radius
    // of 10 and vehicles at 12, 7 and 9, the first is too far, the second lowers the limit to 7
    // and the third no longer fits. A vehicle exactly at the radius still counts.
    float best = enterRadius;
    for (AIVehicle* candidate : GameObject::FindObjectsOfType<AIVehicle>()) {
        if (!candidate->IsActiveAndEnabled()) continue;
        const float distance = glm::distance(candidate->GetTransform().GetPosition(), from);
        if (distance <= best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

void VehicleInputManager::EnterDrivingMode() {
    driveRequest = true;
    AIVehicle* target = vehicle ? vehicle.Get() : FindNearestVehicle();
    if (!target) {
        Log::Warning("{}: no vehicle within {} units of the player to drive", GetGameObject().GetPath(),
                     enterRadius);
        return;
    }
    // Stored before anyone is seated, so ExitDrivingMode can release the vehicle even when
    // seatPlayer takes over the rest.
    vehicle = target;
    // The first test matters because calling an empty std::function throws. A false result falls
    // through to the kit's own switch below.
    if (seatPlayer && seatPlayer(*target)) return;
    target->SetStatus(VehicleStatus::Player);
    const TrafficManager* traffic = TrafficManager::Instance();
    if (!traffic) return;
    if (traffic->heroCamera) traffic->heroCamera->SetActive(false);
    if (traffic->vehicleCamera) {
        traffic->vehicleCamera->SetActive(true);
        if (auto* follow = traffic->vehicleCamera->GetComponent<VehicleCamera>()) {
            // A bike brings its own framing; a car keeps the camera's.
            if (const auto* parts = target->GetComponent<BikeParts>()) {
                follow->Setup(parts->cameraViewSetting, &target->GetTransform());
            } else {
                follow->target = &target->GetTransform();
                follow->currentView = -1;
            }
        }
    }
}

void VehicleInputManager::ExitDrivingMode() {
    driveRequest = false;
    // Only a vehicle still marked Player is changed, so a status set by other code in the meantime
    // survives. This must come before the reference is emptied.
    if (vehicle && vehicle->GetStatus() == VehicleStatus::Player) vehicle->SetStatus(VehicleStatus::EmptyOn);
    // Emptied so that the next EnterDrivingMode searches for the nearest vehicle again instead of
    // reusing this one.
    vehicle.Reset();
    const TrafficManager* traffic = TrafficManager::Instance();
    if (!traffic) return;
    if (traffic->vehicleCamera) traffic->vehicleCamera->SetActive(false);
    if (traffic->heroCamera) traffic->heroCamera->SetActive(true);
}

// seatPlayer is not registered here, so it has to be assigned from code.
SKY_REGISTER(VehicleInputManager, sky::Component) {
    type.Field("controlMode", &VehicleInputManager::controlMode)
        .Field("getInButton", &VehicleInputManager::getInButton)
        .Field("touchControls", &VehicleInputManager::touchControls)
        .Field("driveRequest", &VehicleInputManager::driveRequest)
        .Field("vehicle", &VehicleInputManager::vehicle)
        .Field("enterRadius", &VehicleInputManager::enterRadius)
        .Field("touchSteer", &VehicleInputManager::touchSteer)
        .Field("touchThrottle", &VehicleInputManager::touchThrottle)
        .Field("touchBrake", &VehicleInputManager::touchBrake)
        .Op("GetIn", &VehicleInputManager::GetIn)
        .Op("GetOut", &VehicleInputManager::GetOut)
        .Op("EnterDrivingMode", &VehicleInputManager::EnterDrivingMode)
        .Op("ExitDrivingMode", &VehicleInputManager::ExitDrivingMode)
        .Op("SetSteer", &VehicleInputManager::SetSteer)
        .Op("SetThrottle", &VehicleInputManager::SetThrottle)
        .Op("SetBrake", &VehicleInputManager::SetBrake);
}

}  // namespace sky::vehicle
