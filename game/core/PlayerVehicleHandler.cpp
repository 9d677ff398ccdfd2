/*
 * Registers the two summon points as fields; the component runs no code of its own.
 */
#include "game/core/PlayerVehicleHandler.h"

#include "engine/core/Register.h"

namespace sky::game {

SKY_REGISTER(PlayerVehicleHandler, sky::Component) {
    type.Field("carPos", &PlayerVehicleHandler::carPos).Field("bikePos", &PlayerVehicleHandler::bikePos);
}

}  // namespace sky::game
