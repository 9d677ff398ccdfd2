/*
 * Snaps its object onto another object's pose each time the operation is invoked; it does not
 * follow that object afterwards, and an unset target leaves it in place.
 */
#include "game/core/TransformSceneObject.h"

#include "engine/core/Register.h"

namespace sky::game {

void TransformSceneObject::ChangePosition() {
    if (!pos) return;
    const Transform& to = pos->GetTransform();
    GetTransform().SetPositionAndRotation(to.GetPosition(), to.GetRotation());
}

SKY_REGISTER(TransformSceneObject, sky::Component) {
    type.Field("pos", &TransformSceneObject::pos).Op("ChangePosition", &TransformSceneObject::ChangePosition);
}

}  // namespace sky::game
