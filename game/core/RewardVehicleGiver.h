#pragma once
#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"

namespace sky::game {

/// Which parked reward vehicle a giver offers.
enum class Vehicle { bike3 = 0, bike4 = 1, bike5 = 2, car3 = 3, car4 = 4, car5 = 5 };
SKY_ENUM_RANGE(Vehicle, bike3, car5)

/// A trigger around a parked reward vehicle: the hero walking in opens the offer; anyone walking
/// in stores the vehicle's key and makes it the game manager's pending reward.
class RewardVehicleGiver final : public Component {
public:
    Vehicle CurrentVehicle = Vehicle::bike3;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace sky::game
