#include "game/ads/ShowRewardedAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "game/ads/AdsManager.h"

namespace sky::game {

void ShowRewardedAd::OnEnable() {
    button_ = GetComponent<Button>();
    if (!button_) {
        Log::Error("ShowRewardedAd: {}: the object has no button to watch a video with", GetGameObject().GetPath());
        return;
    }
    click_ = button_->onClick.AddListener([this] { Clicked(); });
}

void ShowRewardedAd::OnDisable() {
    if (button_) button_->onClick.RemoveListener(click_);
    button_.Reset();
}

CompletionAction ShowRewardedAd::afterRewardAd() {
    // Tied to this button: a reward that arrives after its screen is gone grants nothing.
    return CompletionAction(*this, [this](bool earned) {
        if (earned) AfterRewardAd.Invoke();
    });
}

void ShowRewardedAd::Clicked() {
    if (!AdsManager::Instance) {
        AfterRewardAd.Invoke();  // no ad layer in this run: the reward comes at once
        return;
    }
    AdsManager::Instance->ShowRewardedVideoAd(afterRewardAd());
}

SKY_REGISTER(ShowRewardedAd, sky::Component) {
    type.Field("AfterRewardAd", &ShowRewardedAd::AfterRewardAd);
}

}  // namespace sky::game
