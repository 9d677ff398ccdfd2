/*
 * Places the camera each frame, either exactly on one of the target's fixed view points or behind
 * the target at a smoothed yaw. Setup and SwitchView only choose the view and its settings;
 * LateUpdate does the moving. They share snap_, which makes the next chase frame take the target's
 * heading at once instead of easing towards it.
 */
#include "kits/vehicle/VehicleCamera.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace sky::vehicle {

void VehicleCamera::Setup(const CameraViewSetting& setting, Transform* newTarget) {
    distance = setting.distance;
    height = setting.height;
    Angle = setting.Angle;
    cameraViews = setting.cameraViews;
    // The framing values above are taken over even when the target is unchanged. A chosen view
    // survives only if the new list still has it: view 2 with a list cut to one entry falls back
    // to the chase view.
    if (target.Get() == newTarget && currentView < static_cast<int>(cameraViews.size())) return;
    target = newTarget;
    currentView = -1;
    snap_ = true;
}

void VehicleCamera::OnEnable() {
    // Switched on for a new drive: start behind the vehicle, not from where the last drive left off.
    snap_ = true;
}

void VehicleCamera::Update() {
    if (target && Input::GetKeyDown(KeyCode::C)) SwitchView();
}

void VehicleCamera::SwitchView() {
    // With two views the order is -1, 0, 1, -1; with none it stays at -1.
    currentView = currentView + 1 >= static_cast<int>(cameraViews.size()) ? -1 : currentView + 1;
    snap_ = true;
}

void VehicleCamera::LateUpdate() {
    if (!target) return;
    Transform& self = GetTransform();
    // An index out of range or an empty entry falls through to the chase view. Fixed views leave
    // snap_ and yaw_ untouched, so a pending snap waits for the next chase frame.
    if (currentView >= 0 && currentView < static_cast<int>(cameraViews.size()) && cameraViews[currentView]) {
        const Transform& view = *cameraViews[currentView];
        self.SetPositionAndRotation(view.GetPosition(), view.GetRotation());
        return;
    }
    const glm::vec3 forward = target->GetForward();
    // Uses the flat direction only, so the target's pitch and roll do not tilt the camera.
    const float heading = std::atan2(forward.x, forward.z);
    // Comparing with followed_ also catches a target assigned directly, without Setup.
    if (snap_ || followed_ != target) {
        yaw_ = heading;
        snap_ = false;
        followed_ = target;
    } else {
        // Shortest way round, eased so bumps and spins do not shake the view.
        const float delta = std::remainder(heading - yaw_, glm::two_pi<float>());
        // The exponential makes the easing independent of frame rate: at followSpeed 6, one step
        // of 1/30 s closes about 18% of the gap, as do two steps of 1/60 s.
        yaw_ += delta * (1 - std::exp(-followSpeed * Time::DeltaTime()));
    }
    // The pitch is applied first and the yaw after it, so the camera looks down without rolling.
    const glm::quat rotation =
        glm::angleAxis(yaw_, glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(Angle), glm::vec3(1, 0, 0));
    const glm::vec3 pivot = target->GetPosition() + glm::vec3(0, height, 0);
    // Backs off along the tilted view line, so Angle adds height too: distance 5 at 20 degrees
    // puts the camera about 4.7 behind and 1.7 above the pivot, which stays in the centre of the
    // view.
    self.SetPositionAndRotation(pivot - rotation * glm::vec3(0, 0, distance), rotation);
}

SKY_REGISTER(VehicleCamera, sky::Component) {
    type.Field("target", &VehicleCamera::target)
        .Field("distance", &VehicleCamera::distance)
        .Field("height", &VehicleCamera::height)
        .Field("Angle", &VehicleCamera::Angle)
        .Field("cameraViews", &VehicleCamera::cameraViews)
        .Field("currentView", &VehicleCamera::currentView)
        .Field("followSpeed", &VehicleCamera::followSpeed)
        .Op("SwitchView", &VehicleCamera::SwitchView);
}

}  // namespace sky::vehicle
