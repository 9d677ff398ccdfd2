#include "game/frontend/Loader.h"

#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/frontend/LoadingBar.h"

namespace sky::game {
namespace {
int NextBuildIndex() {
    return SceneManager::GetActiveScene().GetBuildIndex() + 1;
}
}  // namespace

void Loader::Start() {
    // The scene before may have been left paused (home from the pause screen).
    Time::SetTimeScale(1);
    if (!imgLoadingFill) {
        SceneManager::LoadScene(NextBuildIndex());
        return;
    }
    imgLoadingFill->SetFillAmount(0);
    StartRoutine(StartLoading());
    StartRoutine(GameLoadText());
}

Routine Loader::StartLoading() {
    co_await EndOfFrame{};
    // A build without a scene after this one is reported once, and the boot screen stays.
    _async = SceneManager::LoadSceneAsync(NextBuildIndex());
    if (_async) _async->SetAllowSceneActivation(false);
}

Routine Loader::GameLoadText() {
    if (!txtLoading) co_return;
    for (const std::string& message : msgsLoading) {
        if (!txtLoading) co_return;
        txtLoading->text = message;
        co_await Wait(changeMsgDelay);
    }
}

void Loader::Update() {
    if (imgLoadingFill) FillLoadingBar(*imgLoadingFill, fillSpeed, _async.get());
}

SKY_REGISTER(Loader, sky::Component) {
    type.Field("imgLoadingFill", &Loader::imgLoadingFill)
        .Field("txtLoading", &Loader::txtLoading)
        .Field("fillSpeed", &Loader::fillSpeed)
        .Field("msgsLoading", &Loader::msgsLoading)
        .Field("changeMsgDelay", &Loader::changeMsgDelay)
        .ReadOnly("_async", &Loader::GetAsyncProgress);
}

}  // namespace sky::game
