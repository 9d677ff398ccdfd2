/*
 * Filters the three trigger callbacks by the other collider's tag and passes each match on to the
 * event of the same kind; contacts with other tags are dropped.
 */
#include "game/core/TriggerEventHandler.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"

namespace sky::game {

void TriggerEventHandler::OnTriggerEnter(Collider& other) {
    // The event carries no arguments, so a listener cannot tell which collider caused it.
    if (other.CompareTag(tagToCompare)) Enter.Invoke();
}
void TriggerEventHandler::OnTriggerStay(Collider& other) {
    if (other.CompareTag(tagToCompare)) Stay.Invoke();
}
void TriggerEventHandler::OnTriggerExit(Collider& other) {
    if (other.CompareTag(tagToCompare)) Exit.Invoke();
}

SKY_REGISTER(TriggerEventHandler, sky::Component) {
    type.Field("tagToCompare", &TriggerEventHandler::tagToCompare)
        .Field("Enter", &TriggerEventHandler::Enter)
        .Field("Exit", &TriggerEventHandler::Exit)
        .Field("Stay", &TriggerEventHandler::Stay);
}

}  // namespace sky::game
