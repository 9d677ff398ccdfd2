#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/ads/CompletionAction.h"

namespace sky::game {

/// The declared contract of an ad-network adapter. The game's two adapters offer their own
/// operations under their own names and the ads manager is bound to them directly, so nothing
/// derives from this yet; it names what a further network would have to offer.
class IAdNetwork : public Component {
public:
    CompletionAction m_RewardedVideoAdCallback;

    /// Whether the network has finished starting.
    [[nodiscard]] bool initComplete() const { return initComplete_; }
    /// Records that the network has finished starting (or not).
    void initComplete(bool done) { initComplete_ = done; }

    /// Starts the network's SDK.
    virtual void Initialize() = 0;
    /// Loads one rewarded ad.
    virtual void LoadRewardedAd() = 0;
    /// Whether a rewarded ad is ready.
    [[nodiscard]] virtual bool IsRewardedAdLoaded() = 0;
    /// Shows a rewarded ad; `callback` gets true once the reward is earned.
    virtual void ShowRewardedAd(const std::string& placement, CompletionAction callback) = 0;
    /// Loads one interstitial.
    virtual void LoadInterstitialAd() = 0;
    /// Whether an interstitial is ready.
    [[nodiscard]] virtual bool IsInterstitialAdLoaded() = 0;
    /// Whether the banner has an ad.
    [[nodiscard]] virtual bool IsBannerAdLoaded() = 0;
    /// Whether the MREC has an ad.
    [[nodiscard]] virtual bool IsMrecAdLoaded() = 0;
    /// Shows an interstitial.
    virtual void ShowInterstitial(const std::string& placement) = 0;
    /// Shows the banner.
    virtual void ShowBanner() = 0;
    /// Hides the banner.
    virtual void HideBanner() = 0;
    /// Shows the MREC.
    virtual void ShowMRec(const std::string& value) = 0;
    /// Hides the MREC.
    virtual void HideMRec() = 0;
    /// Shows an app-open ad.
    virtual void ShowAppOpen() = 0;

protected:
    IAdNetwork();

private:
    bool initComplete_ = false;
};

}  // namespace sky::game
