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

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Starts the shots; with no camera listed there is nothing to show and the bars go at once.
    void Start() override;

private:
    Routine FirstShot();
    Routine LaterShots();
    void SwitchOff(int camera);
    void HideBorders();
};

}  // namespace sky::game
