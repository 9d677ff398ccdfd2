#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/events/GameEvent.h"

namespace sky {

/// Scene side of a GameEvent: while enabled, runs its response each time the event is invoked.
class GameEventListener final : public Component {
public:
    Ref<GameEvent> gameEvent;
    Event<> response;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerList::Id id_ = 0;
};

}  // namespace sky
