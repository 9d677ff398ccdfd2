#include "game/ads/HideBanner.h"

#include "engine/core/Register.h"
#include "game/ads/AdmobAdNetwork.h"
#include "game/ads/AdsManager.h"

namespace sky::game {
namespace {

AdmobAdNetwork* Admob() {
    return AdsManager::Instance ? AdsManager::Instance->admobAdNetwork.Get() : nullptr;
}

}  // namespace

void HideBanner::Update() {
    // Every frame: the adapter makes its view at its own start, and a new one whenever the banner
    // is requested again.
    AdmobAdNetwork* admob = Admob();
    if (!admob) return;
    const std::shared_ptr<const services::BannerView> view = admob->GetBannerView();
    if (!view || view == hidden_.lock()) return;
    admob->HideBanner();
    hidden_ = view;
    hid_ = true;
}

void HideBanner::OnDisable() {
    if (!hid_) return;
    hid_ = false;
    hidden_.reset();
    if (AdmobAdNetwork* admob = Admob()) admob->ShowBanner();
}

SKY_REGISTER(HideBanner, sky::Component) {}

}  // namespace sky::game
