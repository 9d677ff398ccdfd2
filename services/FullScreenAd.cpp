/*
 * Runs one full-screen ad from show to close. Show spends the ad, builds its view and shares
 * ownership with MobileAdsSdk, whose AfterUpdate then calls Tick with real time until the view is
 * gone. Close drops the view and frees the screen for the next ad. Notifications are posted to the
 * SDK, so listeners hear them from its AfterUpdate and not inside the call that caused them; the
 * reward handler instead runs straight from Tick.
 */
#include "services/FullScreenAd.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "services/AdCallLog.h"
#include "services/AdSdkSimulation.h"
#include "services/AdView.h"

namespace sky::services {
namespace {
constexpr const char* kSdk = "MobileAds";
}

FullScreenAd::FullScreenAd(std::string unit, bool rewarded, ResponseInfo response)
    : unit_(std::move(unit)), rewarded_(rewarded), response_(std::move(response)) {}

// Defined here because the header only forward-declares AdView, and deleting view_ needs the full
// type.
FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::CanShowAd() const {
    AdCallLog::Record(kSdk, rewarded_ ? "RewardedAd.CanShowAd" : "InterstitialAd.CanShowAd", unit_);
    return !used_;
}

void FullScreenAd::Show() {
    AdCallLog::Record(kSdk, "InterstitialAd.Show", unit_);
    // The empty handler keeps the other overload from logging a rewarded show as well.
    Show(std::function<void(Reward)>{});
}

void FullScreenAd::Show(std::function<void(Reward)> onReward) {
    if (onReward) AdCallLog::Record(kSdk, "RewardedAd.Show", unit_);
    MobileAdsSdk& sdk = MobileAdsSdk::Get();
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    if (used_ || sdk.ShowingAd() || sdk.Behaviour(Format(), unit_).displayFails) {
        const AdError error = used_ ? AdError{3, "The ad has already been shown"}
                              : sdk.ShowingAd() ? AdError{4, "Another ad is showing"}
                                                : AdError{0, "The ad failed to show"};
        // A refused show spends the ad too: one turned away because another was up has to be
        // loaded again.
        used_ = true;
        sdk.Post(0, [self, error] {
            if (auto ad = self.lock()) ad->OnAdFullScreenContentFailed.Raise(error);
        });
        return;
    }
    used_ = true;
    onReward_ = std::move(onReward);
    view_ = std::make_unique<AdView>("MobileAdsFullScreenAd", AdView::Shape::FullScreen, glm::vec2(0, 0), glm::vec2(0, 0));
    view_->SetVisible(true);
    if (rewarded_) view_->SetCloseButton("Skip", [self] {
        if (auto ad = self.lock()) ad->Close();
    });
    // From here the SDK keeps the ad alive, even if the game lets go of its own pointer.
    sdk.SetShowing(shared_from_this());
    sdk.Post(0, [self] {
        auto ad = self.lock();
        if (!ad) return;
        const AdUnitBehaviour& b = MobileAdsSdk::Get().Behaviour(ad->Format(), ad->unit_);
        ad->OnAdFullScreenContentOpened.Raise();
        ad->OnAdImpressionRecorded.Raise();
        // Revenue goes out in millionths: 0.0125 becomes 12500.
        ad->OnAdPaid.Raise(AdValue{static_cast<int64_t>(std::llround(b.revenue * 1e6)), b.currency});
    });
}

void FullScreenAd::Destroy() {
    AdCallLog::Record(kSdk, rewarded_ ? "RewardedAd.Destroy" : "InterstitialAd.Destroy", unit_);
    used_ = true;
    if (view_) Close();
}

void FullScreenAd::Tick(double dt) {
    if (!view_) return;
    elapsed_ += dt;
    MobileAdsSdk& sdk = MobileAdsSdk::Get();
    const AdUnitBehaviour& b = sdk.Behaviour(Format(), unit_);
    const char* name = rewarded_ ? "Rewarded video" : "Interstitial";
    // Rounded up, so 0 appears only when the time is over: a 5 s ad with 3.2 s gone shows 2.
    const int left = static_cast<int>(std::ceil(std::max(0.0, b.showSeconds - elapsed_)));
    view_->SetLabel(left > 0 ? fmt::format("{}\n{}", name, left) : std::string(name));
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    auto close = [self] {
        if (auto ad = self.lock()) ad->Close();
    };
    if (!rewarded_ && elapsed_ >= b.closeAfter) view_->SetCloseButton("Close", close);
    if (!ended_ && elapsed_ >= b.showSeconds) {
        ended_ = true;
        view_->SetCloseButton("Close", close);
        // ended_ is already set, so the reward cannot be paid twice, and it comes before the
        // closed notification.
        if (onReward_) onReward_(Reward{"coins", 1});
        if (!sdk.HasPerson()) Close();
    }
}

void FullScreenAd::Close() {
    if (!view_) return;
    // Without a view a second Close returns early and posts nothing, and Tick stops counting.
    view_.reset();
    MobileAdsSdk& sdk = MobileAdsSdk::Get();
    sdk.SetShowing(nullptr);
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    sdk.Post(0, [self] {
        if (auto ad = self.lock()) ad->OnAdFullScreenContentClosed.Raise();
    });
}

}  // namespace sky::services
