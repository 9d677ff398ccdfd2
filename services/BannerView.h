#pragma once
#include <glm/vec2.hpp>

#include <memory>
#include <string>

#include "services/MobileAdsSdk.h"
#include "services/SdkListeners.h"

namespace sky::services {

class AdView;

/// A banner or medium-rectangle view of the mobile ads SDK. Once loaded it shows itself, unless it
/// was hidden; a hidden view stays hidden until shown. Each impression on the screen records an
/// impression and pays. Made by MobileAdsSdk::CreateBannerView; notifications arrive on the frame loop.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unit, AdSize size, glm::vec2 anchor, glm::vec2 offset, std::string name);
    ~BannerView();

    SdkListeners<> OnBannerAdLoaded;
    SdkListeners<const AdError&> OnBannerAdLoadFailed;
    SdkListeners<const AdValue&> OnAdPaid;
    SdkListeners<> OnAdImpressionRecorded;
    SdkListeners<> OnAdClicked;
    SdkListeners<> OnAdFullScreenContentOpened;
    SdkListeners<> OnAdFullScreenContentClosed;

    /// Loads an ad into the view.
    void LoadAd(const AdRequest& request);
    /// Puts the view on the screen once it has an ad.
    void Show();
    /// Takes the view off the screen until it is shown again.
    void Hide();
    /// Takes the view off the screen for good; no notification follows.
    void Destroy();
    /// What served the last load.
    [[nodiscard]] ResponseInfo GetResponseInfo() const { return response_; }
    /// On the screen: loaded, shown and not destroyed.
    [[nodiscard]] bool IsVisible() const { return shown_ && loaded_ && !destroyed_; }
    /// An ad has loaded into the view.
    [[nodiscard]] bool IsLoaded() const { return loaded_; }

    /// Called by the SDK each frame with the real seconds passed.
    void Tick(double dt);

private:
    [[nodiscard]] const char* Format() const { return size_ == AdSize::Banner ? "banner" : "mrec"; }
    void Impression();

    std::string unit_;
    AdSize size_;
    std::unique_ptr<AdView> view_;
    ResponseInfo response_;
    double sinceImpression_ = 0;
    int loads_ = 0;
    bool shown_ = true;
    bool loaded_ = false;
    bool destroyed_ = false;
};

}  // namespace sky::services
