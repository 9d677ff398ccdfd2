#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Removes its object `lifetime` seconds (scaled) after its creation.
class Destroy final : public Component {
public:
    float lifetime = 2;

protected:
    void Awake() override;
};

}  // namespace sky::game
