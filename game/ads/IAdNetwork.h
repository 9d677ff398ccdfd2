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

    [[nodiscard]] bool initComplete() const { return initComplete_; }
    void initComplete(bool done) { initComplete_ = done; }

    /// Starts the network's SDK.
    virtual void Initialize() = 0;
    virtual void LoadRewardedAd() = 0;
    [[nodiscard]] virtual bool IsRewardedAdLoaded() = 0;
    /// Shows a rewarded ad; `callback` gets true once the reward is earned.
    virtual void ShowRewardedAd(const std::string& placement, CompletionAction callback) = 0;
    virtual void LoadInterstitialAd() = 0;
    [[nodiscard]] virtual bool IsInterstitialAdLoaded() = 0;
    [[nodiscard]] virtual bool IsBannerAdLoaded() = 0;
    [[nodiscard]] virtual bool IsMrecAdLoaded() = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowMRec(const std::string& value) = 0;
    virtual void HideMRec() = 0;
    virtual void ShowAppOpen() = 0;

protected:
    IAdNetwork();

private:
    bool initComplete_ = false;
};

}  // namespace sky::game
