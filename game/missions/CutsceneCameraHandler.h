#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace sky::game {

/// Plays a camera cutscene made of virtual cameras that are all live at first: switches them off
/// one by one on a timer, so the view moves from shot to shot by their priorities, and hides the
/// letterbox bars with the last shot. Starts by itself when its object is first shown.
class CutsceneCameraHandler final : public Component {
public:
    Ref<GameObject> CinematicBordersCanvas;
    /// Scaled seconds between switching off one camera and the next.
    float ShotDuration = 2;
    /// The cutscene's virtual camera objects, in shot order.
    std::vector<Ref<GameObject>> CutsceneStartCamera;
    /// The camera the timer switches off next.
    int CameraNumber = 0;

protected:
    /// A negative or non-finite ShotDuration is reported and replaced by 0.
    void Awake() override;
    void Start() override;

private:
    Routine FirstShot();
    Routine LaterShots();
    void SwitchOff(int camera);
    void HideBorders();
};

}  // namespace sky::game
