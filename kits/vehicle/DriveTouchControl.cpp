/*
 * Turns a press inside the control's rectangle into a write to the vehicle input manager. Update
 * compares the press with held_ and writes only when it changes, and OnDisable lets go of a press
 * still held. The manager is looked up at each call; without one, reads give 0 and writes do
 * nothing.
 */
#include "kits/vehicle/DriveTouchControl.h"

#include "engine/core/Register.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "kits/vehicle/VehicleInputManager.h"

namespace sky::vehicle {

bool DriveTouchControl::PointerInside() const {
    const UIRect* rect = GetComponent<UIRect>();
    if (!rect) return false;
    const Rect area = rect->GetScreenRect();
    // Where the touch began is not checked, so a finger can slide from one pedal onto the next.
    for (const Touch& t : Input::GetTouches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && area.Contains(t.position))
            return true;
    return Input::GetMouseButton(0) && area.Contains(Input::GetMousePosition());
}

float DriveTouchControl::Current() const {
    const VehicleInputManager* manager = VehicleInputManager::Instance();
    if (!manager) return 0;
    switch (channel) {
        case DriveChannel::Steer:
            return manager->touchSteer;
        case DriveChannel::Throttle:
            return manager->touchThrottle;
        case DriveChannel::Brake:
            return manager->touchBrake;
    }
    return 0;
}

void DriveTouchControl::Set(float v) const {
    VehicleInputManager* manager = VehicleInputManager::Instance();
    if (!manager) return;
    switch (channel) {
        case DriveChannel::Steer:
            manager->SetSteer(v);
            break;
        case DriveChannel::Throttle:
            manager->SetThrottle(v);
            break;
        case DriveChannel::Brake:
            manager->SetBrake(v);
            break;
    }
}

void DriveTouchControl::Update() {
    const bool held = UISystem::AcceptsInput(*this, true) && PointerInside();
    // Writing only on a change lets a later press on the same channel win. With -1 held and 1 then
    // pressed elsewhere, letting go of the first finds 1, not -1, and leaves it.
    if (held == held_) return;
    held_ = held;
    if (held) {
        Set(value);
    } else if (Current() == value) {
        // Another control of the same channel pressed since keeps its value.
        Set(0);
    }
}

void DriveTouchControl::OnDisable() {
    // Update stops once disabled, so a held value would otherwise stay in the manager.
    if (held_ && Current() == value) Set(0);
    held_ = false;
}

SKY_REGISTER(DriveTouchControl, sky::Component) {
    type.Field("channel", &DriveTouchControl::channel)
        .Field("value", &DriveTouchControl::value)
        .ReadOnly("held", &DriveTouchControl::IsHeld);
}

}  // namespace sky::vehicle
