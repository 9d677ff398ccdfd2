#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Keeps the screen from dimming or locking while the game runs; its object outlives scene loads.
class NeverSleep final : public Component {
protected:
    void Awake() override;
};

}  // namespace sky::game
