#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/analytics/AdImpressionData.h"
#include "services/MobileAdsSdk.h"

namespace sky::services {
class BannerView;
class FullScreenAd;
}  // namespace sky::services

namespace sky::game {

/// Serves ads through the mobile ads SDK on its own: at start it requests each format its switch
/// enables and keeps them alive. With the defaults, a banner at the top right, shown once loaded,
/// and a hidden MREC whose paid events are the network's revenue reports.
class AdmobAdNetwork final : public Component {
public:
    /// The application id; a configuration value this adapter never reads.
    std::string AdmobAppId;
    bool CanShowAdmobBanner = true;
    std::string bannerAdUnit;
    bool CanShowAdmobMrec = true;
    std::string mRecAdUnit;
    bool CanShowAdmobInt = false;
    std::string interstitialAdUnit;
    bool CanShowAdmobReward = false;
    std::string rewardedAdUnit;
    bool isDebug = false;

    /// Requests the banner again: the old view is destroyed, a new one made and loaded.
    void ShowBanner();
    /// Hides the banner view, if one exists.
    void HideBanner();
    /// Shows the loaded interstitial if it can be shown.
    void ShowInterstitialAd();
    /// Shows the loaded rewarded ad if it can be shown (it grants nothing in the game).
    void ShowRewardedAd();
    /// Same as RefreshMRec.
    void ShowMRec();
    /// Re-initialises the SDK, replaces the MREC view with a new one, loads and shows it.
    void RefreshMRec();
    /// Hides the MREC view, if one exists.
    void HideMRec();
    /// A new, empty ad request.
    [[nodiscard]] services::AdRequest CreateAdRequest();

    /// Whether a banner view exists (for tests and scenarios).
    [[nodiscard]] bool HasBannerView() const { return static_cast<bool>(_bannerView); }
    /// The current banner view, or none.
    [[nodiscard]] std::shared_ptr<const services::BannerView> GetBannerView() const { return _bannerView; }
    /// The MREC view's impression data, as revenue reports get it.
    [[nodiscard]] const AdImpressionData& MRecImpression() const { return impMRec; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void DebugMsg(const std::string& text) const;
    void RequestBanner();
    void RequestMRec();
    void RequestInterstitial();
    void RequestRewarded();

    std::shared_ptr<services::BannerView> _bannerView;
    std::shared_ptr<services::BannerView> _mRecView;
    std::shared_ptr<services::FullScreenAd> _interstitialAd;
    std::shared_ptr<services::FullScreenAd> _rewardedAd;
    AdImpressionData impMRec;
};

}  // namespace sky::game
