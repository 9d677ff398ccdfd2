/*
 * Forwards the game's ad requests to the MAX adapter, looking it up through Max() on each call so
 * that a missing adapter turns the request into a no-op and readiness into false. Start makes the
 * manager and both adapters survive scene loads together.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "game/ads/AdmobAdNetwork.h"
#include "game/ads/MaxAdNetwork.h"
#include "game/analytics/LongLived.h"

namespace sky::game {

void AdsManager::Awake() { TakeInstance(Instance, *this); }

void AdsManager::Start() {
    if (IsGivingWay(*this)) return;
    // Children survive a scene load with their parent, so the adapters are moved under the manager
    // first. One sitting on the manager's own object is left alone, as a transform cannot be its
    // own parent.
    for (Component* adapter : {static_cast<Component*>(maxAdNetwork.Get()), static_cast<Component*>(admobAdNetwork.Get())})
        if (adapter && &adapter->GetTransform() != &GetTransform())
            adapter->GetTransform().SetParent(&GetTransform());
    GetGameObject().DontDestroyOnLoad();
}

MaxAdNetwork* AdsManager::Max() const {
    // The flag limits the error to one line per manager, however often ads are asked for. It is
    // mutable because the const readiness queries come through here too.
    if (!maxAdNetwork && !reportedMissing_) {
        reportedMissing_ = true;
        Log::Error("AdsManager: {}: maxAdNetwork is not set; ad requests are dropped", GetGameObject().GetPath());
    }
    return maxAdNetwork.Get();
}

bool AdsManager::IsInterstitialAvailable() const {
    MaxAdNetwork* max = Max();
    return max && max->IsInterstitialAdLoaded();
}

void AdsManager::ShowInterstitial() {
    // Done before the MAX lookup, so the AdMob banner is hidden even if no interstitial follows.
    if (admobAdNetwork) admobAdNetwork->HideBanner();
    if (MaxAdNetwork* max = Max()) max->ShowInterstitial();
}

bool AdsManager::IsRewardedLoaded() const {
    MaxAdNetwork* max = Max();
    return max && max->IsRewardedAdLoaded();
}

void AdsManager::ShowRewardedVideoAd(CompletionAction action) {
    // Without an adapter the action is dropped and never invoked.
    if (MaxAdNetwork* max = Max()) max->ShowRewardedAd(std::move(action));
}

void AdsManager::ShowBanner() {
    if (MaxAdNetwork* max = Max()) max->ShowBanner();
}

void AdsManager::HideBanner() {
    if (MaxAdNetwork* max = Max()) max->HideBanner();
}

void AdsManager::ShowMrec() {
    if (MaxAdNetwork* max = Max()) max->ShowMRec();
}

void AdsManager::HideMrec() {
    if (MaxAdNetwork* max = Max()) max->HideMRec();
}

SKY_REGISTER(AdsManager, sky::Component) {
    type.Static("Instance", &AdsManager::Instance)
        .Field("maxAdNetwork", &AdsManager::maxAdNetwork)
        .Field("admobAdNetwork", &AdsManager::admobAdNetwork)
        .ReadOnly("IsInterstitialAvailable", &AdsManager::IsInterstitialAvailable)
        .ReadOnly("IsRewardedLoaded", &AdsManager::IsRewardedLoaded)
        .Op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Op("ShowBanner", &AdsManager::ShowBanner)
        .Op("HideBanner", &AdsManager::HideBanner)
        .Op("ShowMrec", &AdsManager::ShowMrec)
        .Op("HideMrec", &AdsManager::HideMrec);
}

}  // namespace sky::game
