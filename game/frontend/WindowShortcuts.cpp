/*
 * Turns key presses into button clicks for the window on top. Update records the frame in which
 * the window was first seen shown, and IsTopmost compares that frame and the canvas order with
 * those of the other shown windows. Each window decides for itself, so the comparison must give
 * one winner.
 */
#include "game/frontend/WindowShortcuts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace sky::game {

bool WindowShortcuts::IsShown() const {
    return IsActiveAndEnabled() && Canvas::AreCanvasesEnabled(GetGameObject());
}

int WindowShortcuts::SortingOrder() const {
    const Canvas* root = Canvas::FindRoot(GetGameObject());
    return root ? root->sortingOrder : 0;
}

bool WindowShortcuts::IsTopmost() const {
    const int order = SortingOrder();
    bool passedSelf = false;
    for (const WindowShortcuts* other : GameObject::FindObjectsOfType<WindowShortcuts>()) {
        if (other == this) {
            passedSelf = true;
            continue;
        }
        // A window whose Update has not yet seen it shown has no frame to compare, so it does not
        // count.
        if (!other->IsShown() || other->shownSince_ < 0) continue;
        const int otherOrder = other->SortingOrder();
        // Different orders settle it without the frames; at equal order, a window shown at frame
        // 120 beats one shown at frame 100.
        if (otherOrder != order) {
            if (otherOrder > order) return false;
            continue;
        }
        // Same canvas order: the later shown lies on top; shown together, the later found.
        if (other->shownSince_ > shownSince_ || (other->shownSince_ == shownSince_ && passedSelf)) return false;
    }
    return true;
}

void WindowShortcuts::Update() {
    if (!IsShown()) {
        // Forgetting the frame makes the next showing count as a new one.
        shownSince_ = -1;
        return;
    }
    const int64_t frame = Time::FrameCount();
    if (shownSince_ < 0) shownSince_ = frame;
    // Requested before the early return below, so the pointer is free from the very first frame.
    Input::RequestFreePointer();
    // A press in the frame the window appeared opened it: it is not an answer to this window.
    if (shownSince_ == frame) return;
    const bool accept = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Y);
    const bool decline = Input::GetKeyDown(KeyCode::Backspace) || Input::GetKeyDown(KeyCode::N);
    if (!accept && !decline) return;
    // Accept wins when keys of both kinds go down in the same frame.
    Button* button = accept ? acceptButton.Get() : declineButton.Get();
    if (button && IsTopmost()) button->Click();
}

SKY_REGISTER(WindowShortcuts, sky::Component) {
    type.Field("acceptButton", &WindowShortcuts::acceptButton)
        .Field("declineButton", &WindowShortcuts::declineButton)
        .ReadOnly("isShown", &WindowShortcuts::IsShown);
}

}  // namespace sky::game
