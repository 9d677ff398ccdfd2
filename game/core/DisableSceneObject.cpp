#include "game/core/DisableSceneObject.h"

#include "engine/core/Register.h"

namespace sky::game {

// Deactivation cancels the pending call, so each showing gets its own full wait.
void DisableSceneObject::OnEnable() { Invoke("DisableAfterTime", wait); }

void DisableSceneObject::DisableAfterTime() { GetGameObject().SetActive(false); }

SKY_REGISTER(DisableSceneObject, sky::Component) {
    type.Field("wait", &DisableSceneObject::wait).Op("DisableAfterTime", &DisableSceneObject::DisableAfterTime);
}

}  // namespace sky::game
