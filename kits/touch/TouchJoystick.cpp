/*
 * Turns a finger or mouse drag into a stick value, once per frame. Latch first follows the finger
 * or mouse that owns the stick, then, if there is none, looks for a new one, and finally computes
 * the value and moves the knob. The owner is kept between frames in finger_ and mouse_, of which
 * at most one is set; the value is rebuilt from the owner's position each time.
 */
#include "kits/touch/TouchJoystick.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "kits/touch/TouchSystem.h"

namespace sky::touch {
namespace {

// Ended and canceled touches can still be listed, so being in the list does not mean the finger is
// down.
bool IsDown(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}

}  // namespace

float TouchJoystick::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return value_.x;
    if (name == "Vertical") return value_.y;
    return 0;
}

void TouchJoystick::OnEnable() {
    TouchSystem::Get().Add(*this);
}

void TouchJoystick::OnDisable() {
    finger_ = -1;
    mouse_ = false;
    value_ = glm::vec2(0);
    if (TouchSystem* system = TouchSystem::TryGet()) system->Remove(*this);
}

void TouchJoystick::LetGo() {
    finger_ = -1;
    mouse_ = false;
    value_ = glm::vec2(0);
}

void TouchJoystick::Latch() {
    const UIRect* rect = GetComponent<UIRect>();
    if (!rect && !checked_)
        Log::Error("TouchJoystick \"{}\": no UIRect; the stick cannot be touched", GetGameObject().GetPath());
    // Set on the first latch whatever the outcome, so a missing rect is reported at most once.
    checked_ = true;
    if (!rect || !UISystem::AcceptsInput(*this, interactable)) {
        // Giving up the finger means that one still resting on the stick does not resume when
        // input is accepted again; it has to come down anew.
        LetGo();
        return;
    }
    const Rect area = rect->GetScreenRect();
    const std::vector<Touch> touches = Input::GetTouches();
    std::optional<glm::vec2> point;
    // The finger is found by its id, and the rect is not tested here, which lets a drag go on
    // outside it.
    if (finger_ >= 0) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == finger_; });
        if (it != touches.end() && IsDown(*it))
            point = it->position;
        else
            finger_ = -1;
    } else if (mouse_) {
        if (Input::GetMouseButton(0))
            point = Input::GetMousePosition();
        else
            mouse_ = false;
    }
    // Tested after the owner may have been dropped above, so a new finger can take the stick in
    // the same frame the old one lifts.
    if (!IsDragged()) {
        // Only a finger that comes down on the stick takes it: one sliding in belongs elsewhere.
        for (const Touch& t : touches)
            if (t.phase == TouchPhase::Began && area.Contains(t.position)) {
                finger_ = t.fingerId;
                point = t.position;
                break;
            }
        // A finger found just above goes first; the mouse is tried only when no point is set.
        if (!point && Input::GetMouseButtonDown(0) && area.Contains(Input::GetMousePosition())) {
            mouse_ = true;
            point = Input::GetMousePosition();
        }
    }
    value_ = point ? ValueAt(*point, area) : glm::vec2(0);
    MoveHandle(area);
}

glm::vec2 TouchJoystick::ValueAt(glm::vec2 point, const Rect& area) const {
    // In a 200 by 100 rect the radius is 50: a point 25 right of the centre gives 0.5, and one 80
    // right gives 1.6, cut to 1.
    const float radius = 0.5f * std::min(area.width, area.height);
    // An empty rect has no radius to divide by, so the stick reads as centred.
    if (radius <= 0) return glm::vec2(0);
    glm::vec2 v = (point - area.GetCenter()) / radius;
    const float length = glm::length(v);
    if (length > 1) v /= length;
    // Values past the dead zone are not rescaled: with 0.1, a length of 0.09 reads as 0 and 0.12
    // stays 0.12.
    return length < deadZone ? glm::vec2(0) : v;
}

void TouchJoystick::MoveHandle(const Rect& area) {
    UIRect* knob = handle.Get();
    if (!knob) return;
    const Canvas* canvas = Canvas::FindRoot(GetGameObject());
    const float scale = canvas ? canvas->GetScaleFactor() : 1.f;
    // The rect is in screen units while the anchored position is in canvas units, hence the
    // division: a smaller side of 100, a scale of 2 and a value of 1 put the knob at 25.
    knob->anchoredPosition = value_ * (0.5f * std::min(area.width, area.height) / scale);
}

SKY_REGISTER(TouchJoystick, sky::Component) {
    type.Field("deadZone", &TouchJoystick::deadZone)
        .Field("handle", &TouchJoystick::handle)
        .Field("interactable", &TouchJoystick::interactable)
        .ReadOnly("value", &TouchJoystick::GetValue)
        .ReadOnly("dragged", &TouchJoystick::IsDragged);
}

}  // namespace sky::touch
