#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "kits/vehicle/CameraViewSetting.h"

namespace sky::vehicle {

/// Follows the driven vehicle: a chase view behind and above it that turns after the vehicle's
/// heading, or one of the vehicle's fixed camera points. Put it on the vehicle camera's object.
/// The key C switches views while the camera is on.
class VehicleCamera final : public Component {
public:
    /// The vehicle followed; nothing moves without one.
    Ref<Transform> target;
    /// Chase view: units behind the target.
    float distance = 5;
    /// Chase view: units above the target's pivot.
    float height = 1;
    /// Chase view: degrees looking down.
    float Angle = 20;
    /// Fixed views of the target, chosen by SwitchView.
    std::vector<Ref<Transform>> cameraViews;
    /// -1 for the chase view, else the index in `cameraViews`.
    int currentView = -1;
    /// How fast the chase view swings after the heading (1/s; higher is stiffer).
    float followSpeed = 6;

    /// Frames `newTarget` as `setting` says; a new target starts from the chase view without
    /// swinging in, the same target keeps its chosen view (so it may be called every frame).
    void Setup(const CameraViewSetting& setting, Transform* newTarget);
    /// Next fixed view, and back to the chase view after the last one.
    void SwitchView();

protected:
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    float yaw_ = 0;
    bool snap_ = true;
    Ref<Transform> followed_;
};

}  // namespace sky::vehicle
