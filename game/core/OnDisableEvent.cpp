/*
 * Forwards the object's deactivation to a bindable event and offers a transform reset for such
 * bindings.
 */
#include "game/core/OnDisableEvent.h"

#include "engine/core/Register.h"

namespace sky::game {

void OnDisableEvent::OnDisable() { EventOnDisable.Invoke(); }

void OnDisableEvent::ResetTransform(Transform* t) {
    if (!t) return;
    t->SetLocalPosition(glm::vec3(0));
    // glm::quat takes w first, so this is the identity rotation.
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

SKY_REGISTER(OnDisableEvent, sky::Component) {
    type.Field("EventOnDisable", &OnDisableEvent::EventOnDisable).Op("ResetTransform", &OnDisableEvent::ResetTransform);
}

}  // namespace sky::game
