/*
 * Forwards a shared event to this component's response from OnEnable until OnDisable, using the
 * stored id to unsubscribe.
 */
#include "engine/events/GameEventListener.h"

#include "engine/core/Register.h"

namespace sky {

void GameEventListener::OnEnable() {
    if (!gameEvent) return;
    id_ = gameEvent->AddListener([this] { response.Invoke(); });
}

void GameEventListener::OnDisable() {
    if (gameEvent && id_) gameEvent->RemoveListener(id_);
    // Zero means not listening; real ids start at 1.
    id_ = 0;
}

SKY_REGISTER(GameEventListener, sky::Component) {
    type.Field("gameEvent", &GameEventListener::gameEvent).Field("response", &GameEventListener::response);
}

}  // namespace sky
