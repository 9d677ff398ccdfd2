#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky {

/// A pressable control: a click runs `onClick`'s scene bindings, then its listeners.
class Button : public Component {
public:
    /// Clicks as a player would: ignored (false) unless the button takes input (see
    /// UISystem::AcceptsInput: interactable, enabled, active, canvases enabled, groups interactable).
    bool Click();
    /// Whether a click now would be taken.
    [[nodiscard]] bool IsClickable() const;
    [[nodiscard]] bool IsInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }

    bool interactable = true;
    Event<> onClick;
};

}  // namespace sky
