#include "kits/vehicle/BikeParts.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "kits/vehicle/LooseBody.h"
#include "kits/vehicle/PedestrianControl.h"

namespace sky::vehicle {
namespace {
// Velocity change (units per second) that throws the rider clear of the bike: sideways and up.
constexpr float kThrowSideways = 3;
constexpr float kThrowUp = 2;
}  // namespace

void BikeParts::Update() {
    if (!driving && rider) ThrowRiderOff();
}

void BikeParts::ThrowRiderOff() {
    driving = false;
    if (!rider) return;
    GameObject& figure = *rider;
    rider.Reset();
    Transform& t = figure.GetTransform();
    t.SetParent(nullptr);
    const glm::vec3 push = -GetTransform().GetRight() * kThrowSideways + glm::vec3(0, kThrowUp, 0);
    // A rider that is a pedestrian dies as one; any other figure just falls.
    if (auto* pedestrian = figure.GetComponent<PedestrianControl>()) {
        pedestrian->DieThrown(push);
    } else {
        LooseBody::Release(figure, push);
    }
    Destroy(&figure, riderLifetime);
}

SKY_REGISTER(BikeParts, sky::Component) {
    type.Field("handleTrigger", &BikeParts::handleTrigger)
        .Field("sitPoint", &BikeParts::sitPoint)
        .Field("cameraViewSetting", &BikeParts::cameraViewSetting)
        .Field("driving", &BikeParts::driving)
        .Field("rightHand", &BikeParts::rightHand)
        .Field("leftHand", &BikeParts::leftHand)
        .Field("rightFoot", &BikeParts::rightFoot)
        .Field("leftFoot", &BikeParts::leftFoot)
        .Field("lookAtHead", &BikeParts::lookAtHead)
        .Field("headLookAt", &BikeParts::headLookAt)
        .Field("rider", &BikeParts::rider)
        .Field("riderLifetime", &BikeParts::riderLifetime)
        .Op("ThrowRiderOff", &BikeParts::ThrowRiderOff);
}

}  // namespace sky::vehicle
