#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Checks the analytics service's dependencies at start; once all are available, reports uncaught
/// exceptions as fatal and switches collection on.
class InitializeFirebase final : public Component {
protected:
    void Start() override;
};

}  // namespace sky::game
