#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/foundation/Color.h"
#include "services/SdkListeners.h"
#include "services/SimulationSettings.h"

namespace sky::services {

class AdView;
class AdSdkSimulation;
struct AdUnitBehaviour;

/// What the mediation SDK tells about one ad.
struct MaxAdInfo {
    std::string AdUnitIdentifier;
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0;
};

/// Why a load or a show failed.
struct MaxErrorInfo {
    int Code = 0;
    std::string Message;
};

/// Fixed places on the screen for banners and MRECs.
enum class MaxBannerPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

/// The notifications of one ad format. All arrive on the frame loop except the reward, which the
/// SDK delivers from a thread of its own (to the handlers added when the ad ended): its handlers
/// must only hand it over, safely across threads.
struct MaxAdCallbacks {
    SdkListeners<const std::string&, const MaxAdInfo&> OnAdLoadedEvent;
    SdkListeners<const std::string&, const MaxErrorInfo&> OnAdLoadFailedEvent;
    SdkListeners<const std::string&, const MaxErrorInfo&, const MaxAdInfo&> OnAdDisplayFailedEvent;
    SdkListeners<const std::string&, const MaxAdInfo&> OnAdDisplayedEvent;
    SdkListeners<const std::string&, const MaxAdInfo&> OnAdClickedEvent;
    SdkListeners<const std::string&, const MaxAdInfo&> OnAdHiddenEvent;
    SdkListeners<const std::string&, const MaxAdInfo&> OnAdReceivedRewardEvent;
    SdkListeners<const std::string&, const MaxAdInfo&> OnAdRevenuePaidEvent;
};

/// Stand-in for the ad mediation SDK: initialisation with the game's key; banner and MREC views at
/// fixed places; interstitials, rewarded videos and rewarded interstitials loaded per ad unit
/// (answering after a latency, filled or failed as the "MaxSdkSimulation" settings say) and shown
/// full-screen over the game for their length in real time. Readiness is true only while an ad is
/// really loaded; a show of an ad that is not ready fails to display. Every call is recorded in the
/// AdCallLog with unit ids masked.
class MaxSdk final : public RuntimeModule {
public:
    explicit MaxSdk(const ModuleConfig& config);
    ~MaxSdk() override;
    [[nodiscard]] static MaxSdk& Get() { return *ModuleSlot<MaxSdk>::instance; }
    [[nodiscard]] static MaxSdk* TryGet() { return ModuleSlot<MaxSdk>::instance; }

    SdkListeners<> OnSdkInitializedEvent;
    MaxAdCallbacks Banner, MRec, Interstitial, Rewarded, RewardedInterstitial;

    /// Sets the key the game is known by; initialisation needs one.
    void SetSdkKey(const std::string& key);
    /// Starts initialisation; OnSdkInitializedEvent follows. Loads asked for before it ends wait.
    void InitializeSdk();

    /// Makes the unit's banner view, hidden, at a fixed place, and loads it.
    void CreateBanner(const std::string& unit, MaxBannerPosition position);
    /// Sets the banner's width (points).
    void SetBannerWidth(const std::string& unit, float width);
    /// Sets what shows around the banner's ad.
    void SetBannerBackgroundColor(const std::string& unit, Color color);
    /// Loads the banner view again (nothing for a unit without a view).
    void LoadBanner(const std::string& unit);
    /// Puts the banner on the screen (nothing for a unit without a view).
    void ShowBanner(const std::string& unit);
    /// Takes the banner off the screen.
    void HideBanner(const std::string& unit);
    /// Makes the unit's MREC view, hidden, at a fixed place, and loads it.
    void CreateMRec(const std::string& unit, MaxBannerPosition position);
    /// Puts the MREC on the screen (nothing for a unit without a view).
    void ShowMRec(const std::string& unit);
    /// Takes the MREC off the screen.
    void HideMRec(const std::string& unit);

    /// Loads one interstitial for the unit; one loaded or load-failed notification follows.
    void LoadInterstitial(const std::string& unit);
    /// True only while an interstitial of the unit is loaded and not yet shown.
    [[nodiscard]] bool IsInterstitialReady(const std::string& unit);
    /// Shows the unit's interstitial, or fails to display when none is ready.
    void ShowInterstitial(const std::string& unit, const std::string& placement, const std::string& customData);
    /// Loads one rewarded video for the unit.
    void LoadRewardedAd(const std::string& unit);
    /// True only while a rewarded video of the unit is loaded and not yet shown.
    [[nodiscard]] bool IsRewardedAdReady(const std::string& unit);
    /// Shows the unit's rewarded video, or fails to display when none is ready.
    void ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData);
    /// Loads one rewarded interstitial for the unit.
    void LoadRewardedInterstitialAd(const std::string& unit);
    /// True only while a rewarded interstitial of the unit is loaded and not yet shown.
    [[nodiscard]] bool IsRewardedInterstitialAdReady(const std::string& unit);
    /// Shows the unit's rewarded interstitial, or fails to display when none is ready.
    void ShowRewardedInterstitialAd(const std::string& unit, const std::string& placement, const std::string& customData);

    /// A full-screen ad is on the screen.
    [[nodiscard]] bool IsShowingFullScreenAd() const { return showing_ != nullptr; }
    /// Closes the full-screen ad as the person at the screen would with its button (a rewarded one
    /// ends without reward unless it played to the end).
    void CloseFullScreenAd();

    /// Error codes of the simulated SDK.
    static constexpr int kNotReady = -24;
    static constexpr int kAlreadyShowing = -23;

    void ProcessInput() override;
    void AfterUpdate(float dt) override;

private:
    enum class Kind { Banner, MRec, Interstitial, Rewarded, RewardedInterstitial };
    struct Unit;
    struct Showing;
    struct Pending {
        double due;  // real time
        std::function<void()> fn;
    };

    Unit& UnitFor(Kind kind, const std::string& id);
    [[nodiscard]] MaxAdCallbacks& CallbacksFor(Kind kind);
    [[nodiscard]] AdUnitBehaviour& BehaviourFor(Kind kind, const std::string& unit);
    [[nodiscard]] MaxAdInfo InfoFor(Kind kind, const std::string& unit, const std::string& placement);
    void RequestLoad(Kind kind, const std::string& unit);
    void AnswerLoad(Kind kind, const std::string& unit);
    void CreateView(Kind kind, const std::string& unit, MaxBannerPosition position);
    void SetViewVisible(Kind kind, const std::string& unit, bool visible);
    [[nodiscard]] bool IsReady(Kind kind, const std::string& unit);
    void Show(Kind kind, const std::string& unit, const std::string& placement);
    void Post(double delay, std::function<void()> fn);
    void EndShow();
    /// Runs the reward notification on the SDK's own thread.
    void DeliverFromSdkThread(std::function<void()> fn);
    void SdkThread();

    std::unique_ptr<AdSdkSimulation> defaults_;
    SimulationSettings<AdSdkSimulation> settings_{"MaxSdkSimulation"};
    std::map<std::pair<Kind, std::string>, std::unique_ptr<Unit>> units_;
    std::vector<Pending> pending_;
    std::unique_ptr<Showing> showing_;
    std::mt19937 random_{0x5eed};
    std::string key_;
    bool initializing_ = false;
    bool initialized_ = false;
    bool person_ = false;  // someone plays in the window and closes ads by hand
    double now_ = 0;       // real seconds since the module was made

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> work_;
    int inFlight_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sky::services
