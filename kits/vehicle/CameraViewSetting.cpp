/*
 * Registers the fields of the vehicle camera's framing record, so that the engine can reach them
 * by name.
 */
#include "kits/vehicle/CameraViewSetting.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace sky::vehicle {

SKY_RECORD(CameraViewSetting) {
    type.Field("cameraViews", &CameraViewSetting::cameraViews)
        .Field("distance", &CameraViewSetting::distance)
        .Field("height", &CameraViewSetting::height)
        .Field("Angle", &CameraViewSetting::Angle);
}

}  // namespace sky::vehicle
