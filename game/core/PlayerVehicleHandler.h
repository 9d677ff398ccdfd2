#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// On the hero: where the hero's own car and bike are placed when summoned. Each point lies so
/// that the placed vehicle's handle trigger encloses the hero.
class PlayerVehicleHandler final : public Component {
public:
    /// Position and rotation given to the summoned car.
    Ref<Transform> carPos;
    /// Position and rotation given to the summoned bike.
    Ref<Transform> bikePos;
};

}  // namespace sky::game
