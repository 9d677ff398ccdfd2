/*
 * Asks the ads manager for an interstitial on activation, on button clicks or both, and does
 * nothing when no manager exists.
 */
#include "game/ads/ShowInterstitial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "game/ads/AdsManager.h"

namespace sky::game {

void ShowInterstitial::Show() {
    if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial();
}

void ShowInterstitial::OnEnable() {
    if (onButton) {
        button_ = GetComponent<Button>();
        if (button_)
            click_ = button_->onClick.AddListener([] { Show(); });
        else
            Log::Error("ShowInterstitial: {}: onButton is set but the object has no button", GetGameObject().GetPath());
    }
    if (onEnable) Show();
}

void ShowInterstitial::OnDisable() {
    // Tests button_ rather than onButton, so the listener still comes off if the flag was cleared
    // while enabled.
    if (button_) button_->onClick.RemoveListener(click_);
    button_.Reset();
}

SKY_REGISTER(ShowInterstitial, sky::Component) {
    type.Field("onEnable", &ShowInterstitial::onEnable).Field("onButton", &ShowInterstitial::onButton);
}

}  // namespace sky::game
