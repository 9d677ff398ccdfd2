#pragma once
#include <string>

#include "engine/core/Component.h"

namespace sky::game {

/// Car delivery. On the player (IsPlayer): touching the mission car (carTag) shows the offer and,
/// 3 s later, starts the delivery mission's cutscene. On a vehicle (IsVehicle): entering the
/// garage zone (garageTag) wins the level at once.
class DropManager final : public Component {
public:
    /// On the player: answers the mission car.
    bool IsPlayer = false;
    /// Tag of the mission car.
    std::string carTag;
    /// On a vehicle: answers the garage zone.
    bool IsVehicle = false;
    /// Tag of the garage zone.
    std::string garageTag;

    /// The garage rule first, then the car rule.
    void OnTriggerEnter(Collider& other) override;

private:
    void Deliver();
    void OfferCarMission();
    Routine StartCarMission();

    bool delivered_ = false;  // a vehicle enters with several colliders; the first one wins
};

}  // namespace sky::game
