/*
 * Circles its object around a target each frame, turning it to face the target before moving it
 * along the orbit.
 */
#include "game/frontend/RotateCameraAround.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"

namespace sky::game {

void RotateCameraAround::Start() {
    if (!ObjectLookAt) ObjectLookAt = &GetTransform();
}

void RotateCameraAround::Update() {
    if (!ObjectLookAt) return;
    Transform& self = GetTransform();
    const glm::vec3 centre = ObjectLookAt->GetPosition();
    // Looking at itself has no direction: the orbit alone turns it.
    if (ObjectLookAt.Get() != &self) self.LookAt(centre);
    // Scaling by the frame time keeps the pace independent of frame rate: 10 degrees per second
    // over 0.02 s is 0.2 degrees.
    self.RotateAround(centre, {0, 1, 0}, speed * Time::DeltaTime());
}

SKY_REGISTER(RotateCameraAround, sky::Component) {
    type.Field("ObjectLookAt", &RotateCameraAround::ObjectLookAt).Field("speed", &RotateCameraAround::speed);
}

}  // namespace sky::game
