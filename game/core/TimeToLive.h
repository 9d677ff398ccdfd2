#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Removes its object `LifeTime` seconds (scaled) after its first frame.
class TimeToLive final : public Component {
public:
    float LifeTime = 0;

protected:
    void Start() override;
};

}  // namespace sky::game
