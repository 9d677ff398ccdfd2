#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Removes its object `lifeTime` seconds (scaled) after its first frame.
class TimedObjectDestroyer final : public Component {
public:
    float lifeTime = 10;

protected:
    void Start() override;
};

}  // namespace sky::game
