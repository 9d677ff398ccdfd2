/*
 * Turns accepted clicks into state changes: Click asks UISystem first, then goes through SetIsOn,
 * which stores the new state before raising the event and stays silent when nothing changes.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Register.h"
#include "engine/ui/UISystem.h"

namespace sky {

bool Toggle::Click() {
    if (!UISystem::AcceptsInput(*this, interactable)) return false;
    SetIsOn(!isOn);
    return true;
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    onValueChanged.Invoke(on);
}

SKY_REGISTER(Toggle, sky::Component) {
    type.Field("isOn", &Toggle::isOn)
        .Field("interactable", &Toggle::interactable)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Op("Click", &Toggle::Click)
        .Op("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace sky
