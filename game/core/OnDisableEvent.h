#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace sky::game {

/// Invokes `EventOnDisable` each time its object is deactivated.
class OnDisableEvent final : public Component {
public:
    Event<> EventOnDisable;

    /// For bindings: puts a transform back at its parent's origin, unrotated.
    void ResetTransform(Transform* t);

protected:
    void OnDisable() override;
};

}  // namespace sky::game
