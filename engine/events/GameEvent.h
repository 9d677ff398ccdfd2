#pragma once
#include <functional>

#include "engine/core/Asset.h"
#include "engine/events/Event.h"

namespace sky {

/// A shared scene event (a data asset): code invokes it; GameEventListener components in the
/// scene bind the handlers.
class GameEvent final : public Asset {
public:
    /// Runs every listener, in the order they started listening.
    void Invoke();
    ListenerList::Id AddListener(std::function<void()> fn);
    void RemoveListener(ListenerList::Id id);
    [[nodiscard]] size_t ListenerCount() const { return listeners_.Count(); }
    /// Times this event has been invoked in this run (for tests and scenarios).
    [[nodiscard]] int GetInvokeCount() const { return invokeCount_; }

private:
    ListenerList listeners_;
    int invokeCount_ = 0;
};

}  // namespace sky
