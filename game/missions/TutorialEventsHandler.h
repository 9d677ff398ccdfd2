#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/input/KeyCode.h"

namespace sky::game {

/// Placed on tutorial step objects: turns a trigger contact into a bindable event and offers an
/// action-complete call for bindings. The other kinds only carry configuration.
class TutorialEventsHandler final : public Component {
public:
    /// What a handler stands for, stored as an integer.
    enum class Events { Drag = 0, EndDrag = 1, ButtonPressed = 2, KeyPressed = 3, Trigger = 4, Complete = 5 };

    /// What this handler stands for.
    Events tutorialEvents = Events::Drag;
    /// Tag a trigger contact must carry (Trigger kind).
    std::string triggerTag = "Player";
    /// Invoked on a matching trigger contact.
    Event<> OnTrigger;
    /// Invoked by ActionComplete.
    Event<> OnActionComplete;
    /// Configuration of the other kinds, for bindings; nothing here detects them.
    Event<> OnDrag;
    Event<> EndDrag;
    Event<> OnButtonPress;
    Event<> OnKeyPress;
    std::string axisName;
    KeyCode btnKeyCode = KeyCode::None;

    /// Invokes OnActionComplete.
    void ActionComplete();

    /// Trigger kind only: a contact carrying triggerTag invokes OnTrigger.
    void OnTriggerEnter(Collider& other) override;
};

SKY_ENUM_RANGE(TutorialEventsHandler::Events, Drag, Complete)

}  // namespace sky::game
