/*
 * Loads a scene behind a progress bar. Start empties the bar and starts a routine that begins the
 * load with activation held back; Update advances the bar until FillLoadingBar releases the scene.
 * The time scale is reset first because the bar fills on scaled time and would stand still at 0.
 */
#include "game/frontend/Loading.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "game/frontend/LoadingBar.h"

namespace sky::game {

void Loading::Start() {
    // The scene before may have been left paused.
    Time::SetTimeScale(1);
    if (!imgLoadingFill) {
        SceneManager::LoadScene(sceneName);
        return;
    }
    imgLoadingFill->SetFillAmount(0);
    StartRoutine(StartLoading());
}

Routine Loading::StartLoading() {
    co_await EndOfFrame{};
    async = SceneManager::LoadSceneAsync(sceneName);
    if (async) async->SetAllowSceneActivation(false);
}

void Loading::Update() {
    // The load is still null until the routine has passed its first wait, which FillLoadingBar
    // accepts.
    if (imgLoadingFill) FillLoadingBar(*imgLoadingFill, fillSpeed, async.get());
}

SKY_REGISTER(Loading, sky::Component) {
    type.Field("sceneName", &Loading::sceneName)
        .Field("imgLoadingFill", &Loading::imgLoadingFill)
        .Field("fillSpeed", &Loading::fillSpeed)
        .ReadOnly("async", &Loading::GetAsyncProgress);
}

}  // namespace sky::game
