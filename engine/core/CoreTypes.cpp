// Reflection of the runtime's own object types, so scenes can bind their operations.
#include "engine/core/Register.h"
#include "engine/core/Time.h"

namespace sky {

SKY_REGISTER(GameObject, void) {
    // The flags below are read-only because a direct write would skip the callbacks and list
    // changes that SetActive brings about.
    type.Op("SetActive", &GameObject::SetActive);
    type.ReadOnly("activeSelf", &GameObject::IsActiveSelf);
    type.ReadOnly("activeInHierarchy", &GameObject::IsActiveInHierarchy);
}

SKY_REGISTER(Component, void) {
    type.Op("SetEnabled", &Component::SetEnabled);
    type.ReadOnly("enabled", &Component::IsEnabled);
}

SKY_REGISTER(Time, void) {
    // The time scale is the one value here that can be written.
    type.Property("timeScale", &Time::TimeScale, &Time::SetTimeScale)
        .StaticReadOnly("time", &Time::GameTime)
        .StaticReadOnly("realtimeSinceStartup", &Time::RealTime)
        .StaticReadOnly("frameCount", &Time::FrameCount)
        .StaticReadOnly("targetFrameRate", &Time::TargetFrameRate);
}

// Naming the base lets a query for sky::Component match a Transform too, since type queries test
// with IsA rather than for equality.
SKY_REGISTER(Transform, sky::Component) {
    type.ReadOnly("position", &Transform::GetPosition);
    type.ReadOnly("localPosition", &Transform::GetLocalPosition);
    type.ReadOnly("eulerAngles", &Transform::GetEulerAngles);
}

}  // namespace sky
