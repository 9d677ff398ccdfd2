/*
 * Registers the car's entry points, door, driver data and camera framing by name; it has no
 * behaviour, as other components read these fields and clear the driving flag.
 */
#include "game/vehicles/CarComponents.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace sky::game {

SKY_REGISTER(CarComponents, sky::Component) {
    type.Field("handleTrigger", &CarComponents::handleTrigger)
        .Field("door", &CarComponents::door)
        .Field("sitPoint", &CarComponents::sitPoint)
        .Field("driver", &CarComponents::driver)
        .Field("deathSoundClips", &CarComponents::deathSoundClips)
        .Field("cameraViewSetting", &CarComponents::cameraViewSetting)
        .Field("driving", &CarComponents::driving);
}

}  // namespace sky::game
