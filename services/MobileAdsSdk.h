#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "services/SimulationSettings.h"

namespace sky::services {

class AdSdkSimulation;
class BannerView;
class FullScreenAd;
struct AdUnitBehaviour;

/// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
    /// "Code: N, Message: TEXT".
    [[nodiscard]] std::string ToString() const;
};

/// What one impression paid: in millionths of the currency unit.
struct AdValue {
    int64_t Value = 0;
    std::string CurrencyCode;
};

/// What served the last load.
struct ResponseInfo {
    std::string network;
    std::string responseId;
    /// "ResponseInfo{network: N, responseId: ID}".
    [[nodiscard]] std::string ToString() const;
};

/// A request for an ad (no targeting in this game).
struct AdRequest {};

/// Named screen places of banner views.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
/// Banner view sizes.
enum class AdSize { Banner, MediumRectangle };

/// Stand-in for the mobile ads SDK: initialisation with a completion; banner views (standard or
/// medium rectangle, at a named place or a point) that show themselves once loaded unless hidden;
/// interstitial and rewarded ads loaded with a completion and shown full-screen over the game. Loads
/// answer after a latency, filled or failed as the "MobileAdsSimulation" settings say; every call is
/// recorded in the AdCallLog with unit ids masked.
class MobileAdsSdk final : public RuntimeModule {
public:
    explicit MobileAdsSdk(const ModuleConfig& config);
    ~MobileAdsSdk() override;
    [[nodiscard]] static MobileAdsSdk& Get() { return *ModuleSlot<MobileAdsSdk>::instance; }
    [[nodiscard]] static MobileAdsSdk* TryGet() { return ModuleSlot<MobileAdsSdk>::instance; }

    /// Initialises the SDK; `done` runs on the frame loop once it has.
    void Initialize(std::function<void()> done);
    /// A new banner view at a named place, hidden until loaded.
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position);
    /// A new banner view with its top-left corner at the point (x, y) in points from the screen's top left.
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, int x, int y);
    /// Loads an interstitial; `done` gets the ad, or null and the error.
    void LoadInterstitialAd(const std::string& unit, const AdRequest& request,
                            std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done);
    /// Loads a rewarded ad; `done` gets the ad, or null and the error.
    void LoadRewardedAd(const std::string& unit, const AdRequest& request,
                        std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done);

    /// The full-screen ad on the screen, or nullptr.
    [[nodiscard]] FullScreenAd* ShowingAd() const;
    /// Closes the full-screen ad as the person at the screen would.
    void CloseFullScreenAd();

    /// For the SDK's own objects: runs `fn` on the frame loop after `delay` seconds of real time.
    void Post(double delay, std::function<void()> fn);
    /// For the SDK's own objects: how a unit of that format ("banner", "mrec", "interstitial", "rewarded") behaves.
    [[nodiscard]] AdUnitBehaviour& Behaviour(const char* format, const std::string& unit);
    /// For the SDK's own objects: decides the next load of a unit.
    [[nodiscard]] bool NextLoadFills(const char* format, const std::string& unit, AdError& error);
    /// For the SDK's own objects: banner views and the ad on the screen tick with the frame.
    void Track(std::weak_ptr<BannerView> view);
    void SetShowing(std::shared_ptr<FullScreenAd> ad);
    [[nodiscard]] bool HasPerson() const { return person_; }
    [[nodiscard]] float RefreshSeconds();

    void AfterUpdate(float dt) override;

private:
    struct Pending {
        double due;
        std::function<void()> fn;
    };

    std::unique_ptr<AdSdkSimulation> defaults_;
    SimulationSettings<AdSdkSimulation> settings_{"MobileAdsSimulation"};
    std::vector<Pending> pending_;
    std::vector<std::weak_ptr<BannerView>> views_;
    std::vector<std::weak_ptr<BannerView>> ticking_;
    std::shared_ptr<FullScreenAd> showing_;
    std::mt19937 random_{0xad5};
    double now_ = 0;
    bool person_ = false;
    bool initialized_ = false;
};

}  // namespace sky::services
