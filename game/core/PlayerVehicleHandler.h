#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// On the hero: where the hero's own car and bike are placed when summoned.
class PlayerVehicleHandler final : public Component {
public:
    Ref<Transform> carPos;
    Ref<Transform> bikePos;
};

}  // namespace sky::game
