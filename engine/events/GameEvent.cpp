/*
 * Counts the invocations of an event asset and runs its listeners with an empty Arg, which
 * AddListener's wrapper drops.
 */
#include "engine/events/GameEvent.h"

#include "engine/core/Register.h"

namespace sky {

void GameEvent::Invoke() {
    // Counted first, so handlers see the current call included.
    ++invokeCount_;
    listeners_.Run(Arg{});
}

ListenerList::Id GameEvent::AddListener(std::function<void()> fn) {
    return listeners_.Add([fn = std::move(fn)](const Arg&) { fn(); });
}

void GameEvent::RemoveListener(ListenerList::Id id) { listeners_.Remove(id); }

SKY_REGISTER(GameEvent, sky::Asset) {
    type.Op("Invoke", &GameEvent::Invoke);
    type.ReadOnly("invokeCount", &GameEvent::GetInvokeCount);
}

}  // namespace sky
