#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "kits/vehicle/CameraViewSetting.h"

namespace sky::game {

/// On a drivable car's root: the points the hero's entry and exit need and how the vehicle
/// camera frames the car. Pure data: it does nothing at creation or per frame.
class CarComponents final : public Component {
public:
    /// Where the hero stands before entering and is put after leaving; its object is the trigger.
    Ref<Transform> handleTrigger;
    /// Swings open and shut about its local up axis.
    Ref<Transform> door;
    /// The seat; the hero is its child while entering, seated and leaving.
    Ref<Transform> sitPoint;
    /// The car's own driver figure.
    Ref<Transform> driver;
    /// Death sounds for that driver.
    std::vector<Ref<AudioClip>> deathSoundClips;
    /// How the vehicle camera frames this car.
    vehicle::CameraViewSetting cameraViewSetting;
    /// Cleared when the hero takes the seat.
    bool driving = true;
};

}  // namespace sky::game
