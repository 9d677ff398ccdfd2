#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky {

/// An on/off control: a click flips `isOn` and raises `onValueChanged` with the new state.
class Toggle : public Component {
public:
    /// Flips the state as a player would; ignored (false) when the toggle does not take input.
    bool Click();
    [[nodiscard]] bool IsOn() const { return isOn; }
    /// Sets the state, raising onValueChanged when it changes.
    void SetIsOn(bool on);
    /// Sets the state without raising anything.
    void SetIsOnWithoutNotify(bool on) { isOn = on; }

    bool isOn = false;
    bool interactable = true;
    Event<bool> onValueChanged;
};

}  // namespace sky
