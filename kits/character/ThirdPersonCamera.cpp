#include "kits/character/ThirdPersonCamera.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/core/Register.h"
#include "kits/character/CharacterQueries.h"

namespace sky::character {

void ThirdPersonCamera::AddLookInput(const glm::vec2& degrees) {
    if (lockCamera || !std::isfinite(degrees.x) || !std::isfinite(degrees.y)) return;
    yaw_ = std::fmod(yaw_ + degrees.x, 360.f);
    pitch_ = std::clamp(pitch_ + degrees.y, yMinLimit, yMaxLimit);
}

bool ThirdPersonCamera::AnotherDriverActive() const {
    // Found by reflection so the kit needs no other kit: any component here reporting driving.
    for (const auto& component : GetGameObject().GetComponents()) {
        if (component.get() == this || !component->IsEnabled()) continue;
        const TypeInfo* type = TypeRegistry::Get().TypeOf(*component);
        if (!type) continue;
        const TypeInfo::FieldHit hit = type->FindField("driving");
        if (!hit.field || hit.field->isStatic || !hit.owner->cast) continue;
        const nlohmann::json value = hit.field->write(hit.owner->cast(component.get()));
        if (value.is_boolean() && value.get<bool>()) return true;
    }
    return false;
}

void ThirdPersonCamera::LateUpdate() {
    if (!target) return;
    const Transform& followed = *target;
    if (!aimed_) {
        const glm::vec3 f = followed.GetForward();
        yaw_ = glm::degrees(std::atan2(f.x, f.z));
        aimed_ = true;
    }
    AddLookInput(
        {Input::GetAxis("Mouse X") * xMouseSensitivity, -Input::GetAxis("Mouse Y") * yMouseSensitivity});
    if (AnotherDriverActive()) return;

    const glm::quat rotation = Transform::EulerToQuat({pitch_, yaw_, 0});
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 back = rotation * glm::vec3(0, 0, -1);
    const glm::vec3 pivot = followed.GetPosition() + glm::vec3(0, offset.y, 0) + right * offset.x;
    currentDistance_ = std::max(distance, 0.f);
    RaycastHit hit;
    if (currentDistance_ > 0 &&
        CharacterQueries::Raycast(pivot, back, currentDistance_, cullingLayers, followed, hit))
        currentDistance_ =
            std::clamp(hit.distance - clipMargin, std::min(minDistance, currentDistance_), currentDistance_);
    GetTransform().SetPositionAndRotation(pivot + back * currentDistance_, rotation);
}

SKY_REGISTER(ThirdPersonCamera, sky::Component) {
    type.Field("target", &ThirdPersonCamera::target)
        .Field("offset", &ThirdPersonCamera::offset)
        .Field("distance", &ThirdPersonCamera::distance)
        .Field("minDistance", &ThirdPersonCamera::minDistance)
        .Field("xMouseSensitivity", &ThirdPersonCamera::xMouseSensitivity)
        .Field("yMouseSensitivity", &ThirdPersonCamera::yMouseSensitivity)
        .Field("yMinLimit", &ThirdPersonCamera::yMinLimit)
        .Field("yMaxLimit", &ThirdPersonCamera::yMaxLimit)
        .Field("cullingLayers", &ThirdPersonCamera::cullingLayers)
        .Field("clipMargin", &ThirdPersonCamera::clipMargin)
        .Field("lockCamera", &ThirdPersonCamera::lockCamera)
        .ReadOnly("yaw", &ThirdPersonCamera::GetYaw)
        .ReadOnly("pitch", &ThirdPersonCamera::GetPitch)
        .Op("SetLockCamera", &ThirdPersonCamera::SetLockCamera);
}

}  // namespace sky::character
