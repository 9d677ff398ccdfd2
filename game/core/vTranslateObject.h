#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Moves its object along its own forward axis at `speed` units per second.
class vTranslateObject final : public Component {
public:
    float speed = 0;

protected:
    void Update() override;
};

}  // namespace sky::game
