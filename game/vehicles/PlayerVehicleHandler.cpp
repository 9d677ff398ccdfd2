/*
 * Registers the component for reflection and exposes its two position fields by name.
 */
#include "game/vehicles/PlayerVehicleHandler.h"

#include "engine/reflect/Register.h"

namespace sky::game {

SKY_REGISTER(PlayerVehicleHandler, sky::Component) {
    type.Field("carPos", &PlayerVehicleHandler::carPos).Field("bikePos", &PlayerVehicleHandler::bikePos);
}

}  // namespace sky::game
