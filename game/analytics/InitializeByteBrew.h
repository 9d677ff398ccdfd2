#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Starts the ByteBrew service at start and, 0.25 s of real time later, sends the first-launch and
/// session-start events.
class InitializeByteBrew final : public Component {
protected:
    void Start() override;
};

}  // namespace sky::game
