/*
 * Decides once per frame whether an on-screen button counts as held. Press and Release only set
 * flags; Latch, which the touch system calls, merges them with the touches and the mouse into the
 * state that IsHeld reports until the next latch.
 */
#include "kits/touch/TouchButton.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "kits/touch/TouchSystem.h"

namespace sky::touch {

void TouchButton::Press() {
    pressed_ = true;
    // Release leaves this flag alone, so a press let go before the next latch still gives one
    // frame of hold.
    tapPending_ = true;
}

void TouchButton::Release() {
    pressed_ = false;
}

void TouchButton::OnEnable() {
    TouchSystem::Get().Add(*this);
}

void TouchButton::OnDisable() {
    // Cleared here because a disabled button is no longer latched and would otherwise keep its
    // last state.
    held_ = pressed_ = tapPending_ = false;
    // TryGet, since the touch system may already be gone when the button is disabled.
    if (TouchSystem* system = TouchSystem::TryGet()) system->Remove(*this);
}

void TouchButton::Latch() {
    // Checked at the first latch rather than in Awake: code sets the key after adding the button.
    if (!checked_) {
        checked_ = true;
        if (key == KeyCode::None)
            Log::Error("TouchButton \"{}\": no key bound; pressing it reads as no key",
                       GetGameObject().GetPath());
        if (!GetComponent<UIRect>())
            Log::Error("TouchButton \"{}\": no UIRect; fingers cannot press it, only Press()",
                       GetGameObject().GetPath());
    }
    const bool tap = tapPending_;
    // Consumed even when input is refused below, so a tap on a blocked button is dropped instead
    // of firing later. An unreleased Press() does survive the block and holds again once input is
    // accepted.
    tapPending_ = false;
    held_ = UISystem::AcceptsInput(*this, interactable) && (pressed_ || tap || IsPointerInside());
}

bool TouchButton::IsPointerInside() const {
    const UIRect* rect = GetComponent<UIRect>();
    if (!rect) return false;
    const Rect area = rect->GetScreenRect();
    // A touch in its last phase no longer counts, so the button lets go in the very frame the
    // finger lifts.
    for (const Touch& t : Input::GetTouches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && area.Contains(t.position))
            return true;
    return Input::GetMouseButton(0) && area.Contains(Input::GetMousePosition());
}

SKY_REGISTER(TouchButton, sky::Component) {
    type.Field("key", &TouchButton::key)
        .Field("interactable", &TouchButton::interactable)
        .Op("Press", &TouchButton::Press)
        .Op("Release", &TouchButton::Release)
        .ReadOnly("held", &TouchButton::IsHeld);
}

}  // namespace sky::touch
