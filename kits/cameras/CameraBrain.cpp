#include "kits/cameras/CameraBrain.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "kits/cameras/VirtualCamera.h"
#include "kits/cameras/VirtualCameraSystem.h"

namespace sky::cameras {
namespace {

/// Seconds short of a blend's end that still finish it.
constexpr float kBlendSlack = 1e-4f;

}  // namespace

VirtualCamera* CameraBrain::GetActiveCamera() const {
    if (!IsActiveAndEnabled()) return nullptr;
    const VirtualCameraSystem* system = VirtualCameraSystem::TryGet();
    return system ? system->GetWinner() : nullptr;
}

bool CameraBrain::IsBlending() const {
    return blending_ && current_ && current_.Get() == GetActiveCamera();
}

void CameraBrain::Validate(LoadContext& ctx) {
    if (!(defaultBlend >= 0)) ctx.FailAt("defaultBlend", fmt::format("{} is not a time in seconds", defaultBlend));
}

void CameraBrain::OnEnable() {
    // Whatever drove the camera while the brain was off, the next shot starts from there.
    current_.Reset();
    blending_ = false;
}

void CameraBrain::Switch(VirtualCamera* next, const Camera& camera) {
    current_ = next;
    blending_ = false;
    if (!next) return;
    const float duration = next->blendIn >= 0 ? next->blendIn : defaultBlend;
    if (!(duration > 0)) return;
    const Transform& own = GetTransform();
    blendFrom_ = {own.GetPosition(), own.GetRotation(), camera.fieldOfView};
    blendDuration_ = duration;
    blendElapsed_ = 0;
    blending_ = true;
}

void CameraBrain::LateUpdate() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        // Checked here, not in Awake: code may add the Camera after the brain.
        if (!reportedNoCamera_)
            Log::Error("CameraBrain \"{}\": no Camera on this object; the brain drives nothing",
                       GetGameObject().GetPath());
        reportedNoCamera_ = true;
        return;
    }
    VirtualCamera* winner = GetActiveCamera();
    if (winner != current_.Get()) Switch(winner, *camera);
    if (!winner) return;
    CameraPose pose = winner->GetPose();
    if (blending_) {
        blendElapsed_ += Time::DeltaTime();
        // Frame times summed in floats fall a hair short of the duration: that counts as done.
        const bool done = blendElapsed_ >= blendDuration_ - kBlendSlack;
        const float t = done ? 1.f : blendElapsed_ / blendDuration_;
        pose = CameraPose::Lerp(blendFrom_, pose, Evaluate(blendEase, t));
        blending_ = !done;
    }
    GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    camera->fieldOfView = pose.fieldOfView;
}

SKY_REGISTER(CameraBrain, sky::Component) {
    type.Field("defaultBlend", &CameraBrain::defaultBlend)
        .Field("blendEase", &CameraBrain::blendEase)
        .ReadOnly("driving", &CameraBrain::IsDriving)
        .ReadOnly("blending", &CameraBrain::IsBlending);
}

}  // namespace sky::cameras
