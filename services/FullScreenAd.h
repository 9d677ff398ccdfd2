#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/MobileAdsSdk.h"
#include "services/SdkListeners.h"

namespace sky::services {

class AdView;

/// What a rewarded ad grants.
struct Reward {
    std::string Type;
    double Amount = 0;
};

/// A loaded interstitial or rewarded ad of the mobile ads SDK, shown once over the game for its
/// length in real time. A rewarded one calls its reward handler only when watched to the end.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(std::string unit, bool rewarded, ResponseInfo response);
    ~FullScreenAd();

    SdkListeners<const AdValue&> OnAdPaid;
    SdkListeners<> OnAdImpressionRecorded;
    SdkListeners<> OnAdClicked;
    SdkListeners<> OnAdFullScreenContentOpened;
    SdkListeners<> OnAdFullScreenContentClosed;
    SdkListeners<const AdError&> OnAdFullScreenContentFailed;

    /// True until it has been shown or destroyed.
    [[nodiscard]] bool CanShowAd() const;
    /// Shows an interstitial.
    void Show();
    /// Shows a rewarded ad; `onReward` runs when it has been watched to the end.
    void Show(std::function<void(Reward)> onReward);
    /// Takes it off the screen if it is on, and it can no longer be shown.
    void Destroy();
    /// What served it.
    [[nodiscard]] ResponseInfo GetResponseInfo() const { return response_; }

    /// Called by the SDK each frame while this ad is on the screen.
    void Tick(double dt);
    /// Takes it off the screen (its close button, or the SDK for a viewer that closes it).
    void Close();

private:
    [[nodiscard]] const char* Format() const { return rewarded_ ? "rewarded" : "interstitial"; }

    std::string unit_;
    bool rewarded_;
    ResponseInfo response_;
    std::function<void(Reward)> onReward_;
    std::unique_ptr<AdView> view_;
    double elapsed_ = 0;
    bool used_ = false;
    bool ended_ = false;
};

}  // namespace sky::services
