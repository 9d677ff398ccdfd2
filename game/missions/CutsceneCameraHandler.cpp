/*
 * Steps through a cutscene with two routines started together. FirstShot switches off camera 0
 * after a fixed half second, while LaterShots switches off the rest at intervals of ShotDuration
 * and then hides the bars.
 */
#include "game/missions/CutsceneCameraHandler.h"

#include <fmt/format.h>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky::game {

void CutsceneCameraHandler::Validate(LoadContext& ctx) {
    // Written as a negated comparison so that NaN is rejected along with negative values.
    if (!(ShotDuration >= 0))
        ctx.FailAt("ShotDuration", fmt::format("{} must be 0 or more", ShotDuration));
    else if (CutsceneStartCamera.empty())
        ctx.FailAt("CutsceneStartCamera", "lists no camera");
}

void CutsceneCameraHandler::Start() {
    if (CutsceneStartCamera.empty()) {
        // Nothing to show: the bars would otherwise stay over the game.
        HideBorders();
        return;
    }
    StartRoutine(FirstShot());
    StartRoutine(LaterShots());
}

Routine CutsceneCameraHandler::FirstShot() {
    co_await Wait(0.5f);
    SwitchOff(0);
}

Routine CutsceneCameraHandler::LaterShots() {
    CameraNumber = 1;
    // With three cameras and a ShotDuration of 2, camera 1 goes off at about 2 s and camera 2 at
    // about 4 s, when the bars go too. With a single camera the loop is skipped and the bars hide
    // without a wait.
    while (CameraNumber < static_cast<int>(CutsceneStartCamera.size())) {
        co_await Wait(ShotDuration);
        SwitchOff(CameraNumber);
        ++CameraNumber;
    }
    HideBorders();
}

void CutsceneCameraHandler::SwitchOff(int camera) {
    // An index outside the list is ignored, as is an empty entry.
    if (camera < 0 || camera >= static_cast<int>(CutsceneStartCamera.size())) return;
    if (const Ref<GameObject>& shot = CutsceneStartCamera[static_cast<size_t>(camera)])
        shot->SetActive(false);
}

void CutsceneCameraHandler::HideBorders() {
    if (CinematicBordersCanvas) CinematicBordersCanvas->SetActive(false);
}

SKY_REGISTER(CutsceneCameraHandler, sky::Component) {
    type.Field("CinematicBordersCanvas", &CutsceneCameraHandler::CinematicBordersCanvas)
        .Field("ShotDuration", &CutsceneCameraHandler::ShotDuration)
        .Field("CutsceneStartCamera", &CutsceneCameraHandler::CutsceneStartCamera)
        .Field("CameraNumber", &CutsceneCameraHandler::CameraNumber);
}

}  // namespace sky::game
