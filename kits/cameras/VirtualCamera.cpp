/*
 * Works out the pose a shot asks for and keeps the shot listed in VirtualCameraSystem while it is
 * enabled. GetPose starts from the object's own transform, then settles the position before the
 * rotation, since the facing depends on where the shot ends up. The result is computed anew on
 * each call and is not written back to the transform.
 */
#include "kits/cameras/VirtualCamera.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "kits/cameras/VirtualCameraSystem.h"

namespace sky::cameras {
namespace {

/// Rotation facing along `direction` with +Y up, as Transform::LookAt turns objects.
glm::quat FaceRotation(glm::vec3 direction) {
    // Needs a direction of non-zero length; GetPose checks this before calling.
    direction = glm::normalize(direction);
    glm::vec3 up(0, 1, 0);
    // Straight up or down: any horizontal reference will do.
    if (std::abs(direction.y) > 0.9999f) up = glm::vec3(0, 0, 1);
    return glm::quatLookAtLH(direction, up);
}

}  // namespace

CameraPose VirtualCamera::GetPose() const {
    const Transform& own = GetTransform();
    CameraPose pose{own.GetPosition(), own.GetRotation(), fieldOfView};
    if (const Transform* target = follow.Get())
        pose.position = target->GetPosition() + target->GetRotation() * followOffset;
    if (const Transform* target = lookAt.Get()) {
        const glm::vec3 toTarget = target->GetPosition() - pose.position;
        // A target at the shot's own position gives no direction to face, so the transform's
        // rotation stands.
        if (glm::dot(toTarget, toTarget) > 1e-12f) pose.rotation = FaceRotation(toTarget);
    }
    return pose;
}

void VirtualCamera::Validate(LoadContext& ctx) {
    // Written as a negated range so that NaN fails as well.
    if (!(fieldOfView >= 1 && fieldOfView <= 179))
        ctx.FailAt("fieldOfView", fmt::format("{} is outside 1 to 179 degrees", fieldOfView));
}

void VirtualCamera::OnEnable() {
    VirtualCameraSystem::Get().Add(*this);
}

void VirtualCamera::OnDisable() {
    if (VirtualCameraSystem* system = VirtualCameraSystem::TryGet()) system->Remove(*this);
}

SKY_REGISTER(VirtualCamera, sky::Component) {
    type.Field("priority", &VirtualCamera::priority)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("blendIn", &VirtualCamera::blendIn)
        .Op("SetPriority", &VirtualCamera::SetPriority)
        .ReadOnly("live", &VirtualCamera::IsLive);
}

}  // namespace sky::cameras
