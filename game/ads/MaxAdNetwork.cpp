/*
 * Runs five ad formats through the MAX SDK, each enabled one with its own set of listeners. The
 * interstitial, rewarded and rewarded interstitial formats keep themselves stocked: a load starts
 * at set-up, a dismissal or failed display loads the next ad, and a failed load is retried after a
 * growing delay. A reward takes a longer path: the SDK's thread raises a flag, Update takes it on
 * the frame loop, and RewardStep runs the action stored by ShowRewardedAd after a short delay.
 * Every listener is recorded when added, so that OnDestroy can remove it.
 */
#include "game/ads/MaxAdNetwork.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/ByteBrewCustomEvents.h"
#include "game/analytics/LongLived.h"
#include "kits/tween/Tween.h"
#include "services/MaxSdk.h"

namespace sky::game {
namespace {

using services::MaxAdInfo;
using services::MaxErrorInfo;
using services::MaxSdk;
using Unit = const std::string&;

// The reward reaches the game a moment after the SDK reports it, in real time, so it also comes
// while the game is paused.
constexpr float kRewardDelay = 0.25f;

// Used for interstitial and rewarded revenue; the other formats only log theirs. Without an
// analytics instance the report is dropped.
void ReportRevenue(const MaxAdInfo& info, services::ByteBrewAdTypes type) {
    if (ByteBrewCustomEvents::Instance) ByteBrewCustomEvents::Instance->ByteBrewRevenueReport_Max(info, type);
}

// Goes through the manager instead of this adapter's own ShowBanner, so nothing happens in a scene
// without a manager.
void ShowManagersBanner() {
    if (AdsManager::Instance) AdsManager::Instance->ShowBanner();
}

}  // namespace

// Adds a listener and stores the step that removes it. Listeners should be added through here,
// since many capture `this` and the SDK's lists can outlive the component.
template <class L, class F>
void MaxAdNetwork::Subscribe(L& listeners, F fn) {
    const auto id = listeners.Add(std::move(fn));
    // The list is held by reference, so this step may run only while the SDK that owns the list
    // exists. OnDestroy checks that.
    unsubscribe_.push_back([&listeners, id] { listeners.Remove(id); });
}

// Seconds to wait before a retry, doubling with each failure in a row up to a cap: attempt 1 gives
// 2, attempt 3 gives 8, attempt 6 gives 64, and attempt 10 still gives 64.
float MaxAdNetwork::RetryDelay(int attempt) {
    return static_cast<float>(std::pow(2.0, std::min(6, attempt)));
}

void MaxAdNetwork::Start() {
    // Returning here leaves a component that is giving way without listeners, so events are not
    // handled twice.
    if (IsGivingWay(*this)) return;
    MaxSdk* sdk = MaxSdk::TryGet();
    if (!sdk) return;
    // Subscribed before InitializeSdk so that the event cannot be missed, even if it is raised
    // during that call.
    Subscribe(sdk->OnSdkInitializedEvent, [] { Log::Info("MAX SDK Initialized"); });
    // The key has to be in place before the SDK is initialised with it.
    sdk->SetSdkKey(MaxSdkKey);
    sdk->InitializeSdk();
    // The formats are set up without waiting for the initialised event, whose listener only logs.
    if (CanShowMaxBanner) SetUpBanner();
    if (CanShowMaxMrec) SetUpMRec();
    if (CanShowMaxInt) SetUpInterstitial();
    if (CanShowMaxRewardVideo) SetUpRewarded();
    if (CanShowMaxRewardInt) SetUpRewardedInterstitial();
}

void MaxAdNetwork::OnDestroy() {
    // Without the SDK its listener lists are gone as well, and the stored steps would refer to
    // dead lists; they are then discarded without being run.
    if (MaxSdk::TryGet())
        for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
}

// These listeners only log and capture nothing. A failed load is not retried from here, unlike the
// full-screen formats.
void MaxAdNetwork::SetUpBanner() {
    MaxSdk& sdk = MaxSdk::Get();
    auto& on = sdk.Banner;
    Subscribe(on.OnAdLoadedEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> Banner ad loaded"); });
    Subscribe(on.OnAdLoadFailedEvent, [](Unit, const MaxErrorInfo& e) {
        Log::Info("===> Banner ad failed to load with error code: " + std::to_string(e.Code));
    });
    Subscribe(on.OnAdClickedEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> Banner ad clicked"); });
    Subscribe(on.OnAdRevenuePaidEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> Banner ad revenue paid"); });
    sdk.SetBannerWidth(BannerAdUnitId, 50.0f);
    sdk.CreateBanner(BannerAdUnitId, services::MaxBannerPosition::TopRight);
    // Alpha 0 makes the area behind the banner fully transparent.
    sdk.SetBannerBackgroundColor(BannerAdUnitId, Color(0, 0, 0, 0));
    // Loading does not display the banner; it stays hidden until ShowBanner is called.
    sdk.LoadBanner(BannerAdUnitId);
}

void MaxAdNetwork::SetUpMRec() {
    MaxSdk& sdk = MaxSdk::Get();
    auto& on = sdk.MRec;
    Subscribe(on.OnAdLoadedEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> MRec ad loaded"); });
    Subscribe(on.OnAdLoadFailedEvent, [](Unit, const MaxErrorInfo& e) {
        Log::Info("===> MRec ad failed to load with error code: " + std::to_string(e.Code));
    });
    Subscribe(on.OnAdClickedEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> MRec ad clicked"); });
    Subscribe(on.OnAdRevenuePaidEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> MRec ad revenue paid"); });
    // No separate load call follows, unlike the banner, and display waits for ShowMRec.
    sdk.CreateMRec(MRecAdUnitId, services::MaxBannerPosition::CenterLeft);
}

void MaxAdNetwork::SetUpInterstitial() {
    auto& on = MaxSdk::Get().Interstitial;
    Subscribe(on.OnAdLoadedEvent, [this](Unit, const MaxAdInfo&) {
        Log::Info("===> Interstitial loaded");
        // A success ends the run of failures, so the next failure waits 2 seconds again.
        interstitialRetryAttempt = 0;
    });
    Subscribe(on.OnAdLoadFailedEvent, [this](Unit, const MaxErrorInfo& e) {
        // Counted before the delay is computed, so the first failure already waits 2 seconds, not
        // 1.
        ++interstitialRetryAttempt;
        const float delay = RetryDelay(interstitialRetryAttempt);
        Log::Info("===> Interstitial failed to load with error code: " + std::to_string(e.Code));
        // The method is given by name, so this string has to change along with LoadInterstitial
        // and its registration.
        Invoke("LoadInterstitial", delay);
    });
    Subscribe(on.OnAdDisplayFailedEvent, [this](Unit, const MaxErrorInfo& e, const MaxAdInfo&) {
        Log::Info("===> Interstitial failed to display with error code: " + std::to_string(e.Code));
        // A failed display reloads at once and leaves the retry count alone; only failed loads are
        // spaced out.
        LoadInterstitial();
    });
    Subscribe(on.OnAdHiddenEvent, [this](Unit, const MaxAdInfo&) {
        Log::Info("===> Interstitial dismissed");
        // The next ad starts loading as soon as this one is dismissed, so that it has the most
        // time to be ready for the next show.
        LoadInterstitial();
        ShowManagersBanner();
    });
    Subscribe(on.OnAdRevenuePaidEvent, [](Unit, const MaxAdInfo& info) {
        Log::Info("===> Interstitial revenue paid");
        ReportRevenue(info, services::ByteBrewAdTypes::Interstitial);
    });
    LoadInterstitial();
}

// Follows the interstitial's load and retry cycle with its own counter, so failures of one format
// do not lengthen the delays of another.
void MaxAdNetwork::SetUpRewarded() {
    auto& on = MaxSdk::Get().Rewarded;
    Subscribe(on.OnAdLoadedEvent, [this](Unit, const MaxAdInfo&) {
        Log::Info("===> Rewarded ad loaded");
        rewardedRetryAttempt = 0;
    });
    Subscribe(on.OnAdLoadFailedEvent, [this](Unit, const MaxErrorInfo& e) {
        ++rewardedRetryAttempt;
        const float delay = RetryDelay(rewardedRetryAttempt);
        Log::Info("===> Rewarded ad failed to load with error code: " + std::to_string(e.Code));
        Invoke("LoadRewardedAd", delay);
    });
    Subscribe(on.OnAdDisplayFailedEvent, [this](Unit, const MaxErrorInfo& e, const MaxAdInfo&) {
        Log::Info("===> Rewarded ad failed to display with error code: " + std::to_string(e.Code));
        LoadRewardedAd();
    });
    Subscribe(on.OnAdDisplayedEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> Rewarded ad displayed"); });
    Subscribe(on.OnAdClickedEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> Rewarded ad clicked"); });
    // Dismissal neither grants nor cancels the reward: the stored action is left alone, because
    // the reward arrives separately through the flag.
    Subscribe(on.OnAdHiddenEvent, [this](Unit, const MaxAdInfo&) {
        Log::Info("===> Rewarded ad dismissed");
        LoadRewardedAd();
        ShowManagersBanner();
    });
    // Runs on the SDK's thread: only the flag is touched there (its log line is written by the
    // frame that takes the flag, as the log is the frame loop's).
    Subscribe(on.OnAdReceivedRewardEvent, [flag = rewardFlag_](Unit, const MaxAdInfo&) { flag->store(true); });
    Subscribe(on.OnAdRevenuePaidEvent, [](Unit, const MaxAdInfo& info) {
        Log::Info("===> Rewarded ad revenue paid");
        ReportRevenue(info, services::ByteBrewAdTypes::Reward);
    });
    LoadRewardedAd();
}

// Differs from SetUpRewarded in what follows an ad: dismissal does not ask for the banner, revenue
// is logged without a report, and the reward leads only to a log line.
void MaxAdNetwork::SetUpRewardedInterstitial() {
    auto& on = MaxSdk::Get().RewardedInterstitial;
    Subscribe(on.OnAdLoadedEvent, [this](Unit, const MaxAdInfo&) {
        Log::Info("===> Rewarded interstitial ad loaded");
        rewardedInterstitialRetryAttempt = 0;
    });
    Subscribe(on.OnAdLoadFailedEvent, [this](Unit, const MaxErrorInfo& e) {
        ++rewardedInterstitialRetryAttempt;
        const float delay = RetryDelay(rewardedInterstitialRetryAttempt);
        Log::Info("===> Rewarded interstitial ad failed to load with error code: " + std::to_string(e.Code));
        Invoke("LoadRewardedInterstitialAd", delay);
    });
    Subscribe(on.OnAdDisplayFailedEvent, [this](Unit, const MaxErrorInfo& e, const MaxAdInfo&) {
        Log::Info("===> Rewarded interstitial ad failed to display with error code: " + std::to_string(e.Code));
        LoadRewardedInterstitialAd();
    });
    Subscribe(on.OnAdDisplayedEvent,
              [](Unit, const MaxAdInfo&) { Log::Info("===> Rewarded interstitial ad displayed"); });
    Subscribe(on.OnAdClickedEvent, [](Unit, const MaxAdInfo&) { Log::Info("===> Rewarded interstitial ad clicked"); });
    Subscribe(on.OnAdHiddenEvent, [this](Unit, const MaxAdInfo&) {
        Log::Info("===> Rewarded interstitial ad dismissed");
        LoadRewardedInterstitialAd();
    });
    // From the SDK's thread as well: it grants nothing, and its line waits for the frame.
    Subscribe(on.OnAdReceivedRewardEvent, [flag = interstitialRewardFlag_](Unit, const MaxAdInfo&) { flag->store(true); });
    Subscribe(on.OnAdRevenuePaidEvent,
              [](Unit, const MaxAdInfo&) { Log::Info("===> Rewarded interstitial ad revenue paid"); });
    LoadRewardedInterstitialAd();
}

void MaxAdNetwork::Update() {
    // exchange reads and clears the flag in one atomic step, so a reward that arrives just
    // afterwards is kept for the next frame. Two rewards before the same frame count as one.
    if (interstitialRewardFlag_->exchange(false)) Log::Info("===> Rewarded interstitial ad received reward");
    if (!rewardFlag_->exchange(false)) return;
    Log::Info("===> Rewarded ad received reward");
    RewardStep();
}

void MaxAdNetwork::RewardStep() {
    // Without a stored action no call is scheduled, and the reward has only its log line.
    if (!actionToCallOnRewardedAdReceivedReward) return;
    tween::Tween::DelayedCall(
        kRewardDelay,
        [self = Ref<MaxAdNetwork>(this)] {
            // The component may be destroyed during the delay; the action is then not run.
            if (!self) return;
            Log::Info("===>            Reward Granted");
            // The action pending when the call fires: a newer show within the delay wins. Taken
            // out of the slot first, so an action that shows another video keeps that one pending.
            const CompletionAction action = std::move(self->actionToCallOnRewardedAdReceivedReward);
            // A moved-from std::function is not guaranteed to be empty, so the slot is cleared
            // explicitly. Otherwise it might still look pending.
            self->actionToCallOnRewardedAdReceivedReward = {};
            // Does nothing if the action's owner died in the meantime; the reward is then used up
            // all the same.
            action.Invoke(true);
        },
        true);
}

bool MaxAdNetwork::IsInterstitialAdLoaded() const {
    MaxSdk* sdk = MaxSdk::TryGet();
    // Reads as not ready when there is no SDK, so callers need no test of their own.
    return sdk && sdk->IsInterstitialReady(InterstitialAdUnitId);
}

void MaxAdNetwork::ShowInterstitial() {
    // Readiness is not checked here; a caller that needs to know asks IsInterstitialAdLoaded
    // first.
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->ShowInterstitial(InterstitialAdUnitId, {}, {});
}

bool MaxAdNetwork::IsRewardedAdLoaded() const {
    MaxSdk* sdk = MaxSdk::TryGet();
    return sdk && sdk->IsRewardedAdReady(RewardedAdUnitId);
}

void MaxAdNetwork::ShowRewardedAd(CompletionAction callback) {
    // Stored before the ad is shown, so that the reward finds it. It stays until a reward takes it
    // or the next show replaces it, and an empty callback clears the slot. Without an SDK it is
    // stored but no ad is shown.
    actionToCallOnRewardedAdReceivedReward = std::move(callback);
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->ShowRewardedAd(RewardedAdUnitId, {}, {});
}

bool MaxAdNetwork::IsRewardedInterstitialLoaded() const {
    MaxSdk* sdk = MaxSdk::TryGet();
    return sdk && sdk->IsRewardedInterstitialAdReady(RewardedInterstitialAdUnitId);
}

void MaxAdNetwork::ShowRewardedInterstitialAd() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->ShowRewardedInterstitialAd(RewardedInterstitialAdUnitId, {}, {});
}

void MaxAdNetwork::ShowBanner() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->ShowBanner(BannerAdUnitId);
}

void MaxAdNetwork::HideBanner() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->HideBanner(BannerAdUnitId);
}

void MaxAdNetwork::ShowMRec() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->ShowMRec(MRecAdUnitId);
}

void MaxAdNetwork::HideMRec() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->HideMRec(MRecAdUnitId);
}

// Reached from set-up, from the listeners and from the delayed retry. The SDK may be gone by the
// time a retry fires, so it is looked up again.
void MaxAdNetwork::LoadInterstitial() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->LoadInterstitial(InterstitialAdUnitId);
}

void MaxAdNetwork::LoadRewardedAd() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->LoadRewardedAd(RewardedAdUnitId);
}

void MaxAdNetwork::LoadRewardedInterstitialAd() {
    if (MaxSdk* sdk = MaxSdk::TryGet()) sdk->LoadRewardedInterstitialAd(RewardedInterstitialAdUnitId);
}

// The three load methods are registered under the same names that the delayed retries pass to
// Invoke. ShowRewardedAd, which takes a CompletionAction, is not among the operations.
SKY_REGISTER(MaxAdNetwork, sky::Component) {
    type.Field("MaxSdkKey", &MaxAdNetwork::MaxSdkKey)
        .Field("CanShowMaxBanner", &MaxAdNetwork::CanShowMaxBanner)
        .Field("BannerAdUnitId", &MaxAdNetwork::BannerAdUnitId)
        .Field("CanShowMaxMrec", &MaxAdNetwork::CanShowMaxMrec)
        .Field("MRecAdUnitId", &MaxAdNetwork::MRecAdUnitId)
        .Field("CanShowMaxInt", &MaxAdNetwork::CanShowMaxInt)
        .Field("InterstitialAdUnitId", &MaxAdNetwork::InterstitialAdUnitId)
        .Field("CanShowMaxRewardVideo", &MaxAdNetwork::CanShowMaxRewardVideo)
        .Field("RewardedAdUnitId", &MaxAdNetwork::RewardedAdUnitId)
        .Field("CanShowMaxRewardInt", &MaxAdNetwork::CanShowMaxRewardInt)
        .Field("RewardedInterstitialAdUnitId", &MaxAdNetwork::RewardedInterstitialAdUnitId)
        .Field("interstitialRetryAttempt", &MaxAdNetwork::interstitialRetryAttempt)
        .Field("rewardedRetryAttempt", &MaxAdNetwork::rewardedRetryAttempt)
        .Field("rewardedInterstitialRetryAttempt", &MaxAdNetwork::rewardedInterstitialRetryAttempt)
        .ReadOnly("actionToCallOnRewardedAdReceivedReward", &MaxAdNetwork::HasPendingReward)
        .ReadOnly("rewardVideoFlag", &MaxAdNetwork::rewardVideoFlag)
        .ReadOnly("IsInterstitialAdLoaded", &MaxAdNetwork::IsInterstitialAdLoaded)
        .ReadOnly("IsRewardedAdLoaded", &MaxAdNetwork::IsRewardedAdLoaded)
        .Op("ShowInterstitial", &MaxAdNetwork::ShowInterstitial)
        .Op("ShowRewardedInterstitialAd", &MaxAdNetwork::ShowRewardedInterstitialAd)
        .Op("ShowBanner", &MaxAdNetwork::ShowBanner)
        .Op("HideBanner", &MaxAdNetwork::HideBanner)
        .Op("ShowMRec", &MaxAdNetwork::ShowMRec)
        .Op("HideMRec", &MaxAdNetwork::HideMRec)
        .Op("LoadInterstitial", &MaxAdNetwork::LoadInterstitial)
        .Op("LoadRewardedAd", &MaxAdNetwork::LoadRewardedAd)
        .Op("LoadRewardedInterstitialAd", &MaxAdNetwork::LoadRewardedInterstitialAd);
}

}  // namespace sky::game
