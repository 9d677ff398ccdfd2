#pragma once
#include <vector>

#include "engine/core/Ref.h"

namespace sky {
class Transform;
}

namespace sky::vehicle {

/// How the vehicle camera frames one vehicle.
struct CameraViewSetting {
    /// Fixed camera points the view can switch to (bonnet, wheel, ...), in switch order.
    std::vector<Ref<Transform>> cameraViews;
    /// Chase view: units behind the vehicle.
    float distance = 5;
    /// Chase view: units above the vehicle's pivot.
    float height = 1;
    /// Chase view: degrees the camera looks down.
    float Angle = 20;
};

}  // namespace sky::vehicle
