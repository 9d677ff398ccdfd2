/*
 * Gates clicks behind the UI system's input check, so a click and the scripted "clickable" value
 * give the same answer. A refused click leaves a debug line and runs no listener.
 */
#include "engine/ui/Button.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/ui/UISystem.h"

namespace sky {

bool Button::IsClickable() const {
    return UISystem::AcceptsInput(*this, interactable);
}

bool Button::Click() {
    if (!IsClickable()) {
        Log::Debug(fmt::format("Button \"{}\": click ignored (not taking input)", GetGameObject().GetPath()));
        return false;
    }
    // Reached only after the check passed, so true tells the caller that the event was invoked.
    onClick.Invoke();
    return true;
}

SKY_REGISTER(Button, sky::Component) {
    type.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Op("Click", &Button::Click)
        .Op("SetInteractable", &Button::SetInteractable)
        .ReadOnly("clickable", &Button::IsClickable);
}

}  // namespace sky
