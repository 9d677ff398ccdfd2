/*
 * Filters collision callbacks by the other object's tag and passes matching ones on as events
 * without arguments, so a bound handler does not learn which body touched.
 */
#include "game/core/CollisionEventHandler.h"

#include "engine/core/Register.h"
#include "engine/physics/Collision.h"

namespace sky::game {

// A contact without an object never matches, which also keeps the tag comparison off a null
// pointer.
bool CollisionEventHandler::Matches(const Collision& c) const {
    return c.gameObject && c.gameObject->CompareTag(tagToCompare);
}

void CollisionEventHandler::OnCollisionEnter(const Collision& c) {
    if (Matches(c)) Enter.Invoke();
}
void CollisionEventHandler::OnCollisionStay(const Collision& c) {
    if (Matches(c)) Stay.Invoke();
}
void CollisionEventHandler::OnCollisionExit(const Collision& c) {
    if (Matches(c)) Exit.Invoke();
}

SKY_REGISTER(CollisionEventHandler, sky::Component) {
    type.Field("tagToCompare", &CollisionEventHandler::tagToCompare)
        .Field("Enter", &CollisionEventHandler::Enter)
        .Field("Exit", &CollisionEventHandler::Exit)
        .Field("Stay", &CollisionEventHandler::Stay);
}

}  // namespace sky::game
