#pragma once
#include "engine/core/Component.h"
#include "kits/vehicle/CameraViewSetting.h"

namespace sky::vehicle {

/// The points of a bike that a rider needs: the handle trigger beside it, the seat, the hand and
/// foot holds and the head's look-at point, and the camera framing. Clearing `driving` throws the
/// bike's own rider off: it becomes a loose body and is removed `riderLifetime` seconds later.
class BikeParts final : public Component {
public:
    /// Where a rider gets on; its object carries the trigger volume tagged "HandleTrigger".
    Ref<Transform> handleTrigger;
    /// The seat; a rider is parented to it.
    Ref<Transform> sitPoint;
    /// How the vehicle camera frames this bike.
    CameraViewSetting cameraViewSetting;
    /// The bike's own rider is on it.
    bool driving = true;
    /// IK hold of the rider's right hand.
    Ref<Transform> rightHand;
    /// IK hold of the rider's left hand.
    Ref<Transform> leftHand;
    /// IK hold of the rider's right foot.
    Ref<Transform> rightFoot;
    /// IK hold of the rider's left foot.
    Ref<Transform> leftFoot;
    /// The rider's head turns toward `headLookAt`.
    bool lookAtHead = false;
    /// The point the rider's head turns toward.
    Ref<Transform> headLookAt;
    /// The bike's own rider figure; may be empty.
    Ref<GameObject> rider;
    /// Seconds a thrown-off rider stays in the world.
    float riderLifetime = 10;

    /// Throws the bike's rider off at once (and clears `driving`).
    void ThrowRiderOff();

protected:
    void Update() override;
};

}  // namespace sky::vehicle
