/*
 * Relays two things to bound events: a trigger contact with the right tag, and a direct call
 * reporting an action done. The contact path depends on the configured kind; the call path does
 * not.
 */
#include "game/missions/TutorialEventsHandler.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"

namespace sky::game {

// Keeps no record of earlier calls, so each one invokes the event again.
void TutorialEventsHandler::ActionComplete() {
    OnActionComplete.Invoke();
}

void TutorialEventsHandler::OnTriggerEnter(Collider& other) {
    // A handler left at the default Drag ignores contacts even when the tag matches.
    if (tutorialEvents == Events::Trigger && other.CompareTag(triggerTag)) OnTrigger.Invoke();
}

SKY_REGISTER(TutorialEventsHandler, sky::Component) {
    type.Field("tutorialEvents", &TutorialEventsHandler::tutorialEvents)
        .Field("triggerTag", &TutorialEventsHandler::triggerTag)
        .Field("OnTrigger", &TutorialEventsHandler::OnTrigger)
        .Field("OnActionComplete", &TutorialEventsHandler::OnActionComplete)
        .Field("OnDrag", &TutorialEventsHandler::OnDrag)
        .Field("EndDrag", &TutorialEventsHandler::EndDrag)
        .Field("OnButtonPress", &TutorialEventsHandler::OnButtonPress)
        .Field("OnKeyPress", &TutorialEventsHandler::OnKeyPress)
        .Field("axisName", &TutorialEventsHandler::axisName)
        .Field("btnKeyCode", &TutorialEventsHandler::btnKeyCode)
        .Op("ActionComplete", &TutorialEventsHandler::ActionComplete);
}

}  // namespace sky::game
