#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Ease.h"
#include "kits/cameras/CameraPose.h"

namespace sky {
class Camera;
}

namespace sky::cameras {

class VirtualCamera;

/// Lets virtual cameras drive the engine Camera on the same object (the main camera). Every
/// LateUpdate the winning live virtual camera (see VirtualCameraSystem::GetWinner) sets this
/// object's position and rotation and the camera's field of view, blending from the camera's
/// current pose when the winner changes.
///
/// Sharing the camera: while no virtual camera is live the brain writes nothing, so another
/// driver (the character kit's third-person camera) owns the camera. While IsDriving() is true
/// the brain owns it; other drivers must skip their own write then, since LateUpdate order
/// between components is not fixed. Leaving the last virtual camera is a cut back to that
/// driver: the brain does not know where it would put the camera, so it cannot blend there.
class CameraBrain final : public Component {
public:
    /// The virtual camera that drives the camera now, or nullptr (then the brain leaves it alone).
    [[nodiscard]] VirtualCamera* GetActiveCamera() const;
    /// True while a virtual camera drives the camera; other camera drivers stand aside.
    [[nodiscard]] bool IsDriving() const { return GetActiveCamera() != nullptr; }
    /// True while a switch is still blending into the active camera's pose.
    [[nodiscard]] bool IsBlending() const;

    /// Seconds a switch blends over (scaled time), unless the new shot sets its own; 0 cuts.
    float defaultBlend = 0;
    /// Curve of every blend.
    Ease blendEase = Ease::InOutSine;

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Forgets the last shot, so the next one starts from the camera's pose then.
    void OnEnable() override;
    /// Picks the winning shot and writes its (blended) pose to the camera.
    void LateUpdate() override;

private:
    /// Starts driving `next`: a blend from the camera's pose now, or a cut.
    void Switch(VirtualCamera* next, const Camera& camera);

    Ref<VirtualCamera> current_;
    CameraPose blendFrom_;
    float blendDuration_ = 0;
    float blendElapsed_ = 0;
    bool blending_ = false;
    bool reportedNoCamera_ = false;
};

}  // namespace sky::cameras
