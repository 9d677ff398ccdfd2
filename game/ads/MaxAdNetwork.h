#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/ads/CompletionAction.h"

namespace sky::game {

/// Serves every ad request of the game through the mediation SDK: starts it with the game's key,
/// makes the banner and MREC views, keeps one interstitial, rewarded video and rewarded
/// interstitial loaded (as their switches say) with a capped back-off after failed loads, hands the
/// SDK's reward over to the game's completion action on the frame loop, and reports revenue.
class MaxAdNetwork final : public Component {
public:
    std::string MaxSdkKey;
    bool CanShowMaxBanner = false;
    std::string BannerAdUnitId;
    bool CanShowMaxMrec = false;
    std::string MRecAdUnitId;
    bool CanShowMaxInt = true;
    std::string InterstitialAdUnitId;
    bool CanShowMaxRewardVideo = true;
    std::string RewardedAdUnitId;
    bool CanShowMaxRewardInt = false;
    std::string RewardedInterstitialAdUnitId;

    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    /// The pending reward action: one slot, overwritten by each rewarded show.
    CompletionAction actionToCallOnRewardedAdReceivedReward;

    /// Whether the SDK has an interstitial ready for `InterstitialAdUnitId`.
    [[nodiscard]] bool IsInterstitialAdLoaded() const;
    /// Asks the SDK to show the interstitial (no placement, no custom data).
    void ShowInterstitial();
    /// Whether the SDK has a rewarded video ready for `RewardedAdUnitId`.
    [[nodiscard]] bool IsRewardedAdLoaded() const;
    /// Stores `callback` as the pending reward action (replacing any) and asks the SDK to show the rewarded video.
    void ShowRewardedAd(CompletionAction callback);
    /// Whether the SDK has a rewarded interstitial ready.
    [[nodiscard]] bool IsRewardedInterstitialLoaded() const;
    /// Asks the SDK to show the rewarded interstitial.
    void ShowRewardedInterstitialAd();
    /// Asks the SDK to show the banner of `BannerAdUnitId`.
    void ShowBanner();
    /// Asks the SDK to hide the banner.
    void HideBanner();
    /// Asks the SDK to show the MREC of `MRecAdUnitId`.
    void ShowMRec();
    /// Asks the SDK to hide the MREC.
    void HideMRec();
    /// Loads one interstitial (also the delayed retry).
    void LoadInterstitial();
    /// Loads one rewarded video (also the delayed retry).
    void LoadRewardedAd();
    /// Loads one rewarded interstitial (also the delayed retry).
    void LoadRewardedInterstitialAd();

    /// Set by the SDK's reward notification (from the SDK's thread), consumed on the next frame.
    [[nodiscard]] bool rewardVideoFlag() const { return rewardFlag_->load(); }
    /// Whether a reward action is pending.
    [[nodiscard]] bool HasPendingReward() const { return static_cast<bool>(actionToCallOnRewardedAdReceivedReward); }
    /// The back-off before the next load after `attempt` failures in a row: 2^min(6, attempt) s.
    [[nodiscard]] static float RetryDelay(int attempt);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetUpBanner();
    void SetUpMRec();
    void SetUpInterstitial();
    void SetUpRewarded();
    void SetUpRewardedInterstitial();
    void RewardStep();
    /// Remembers a subscription so it ends with this component.
    template <class L, class F>
    void Subscribe(L& listeners, F fn);

    // Shared with the handler on the SDK's thread, which may outlive a frame of this component.
    std::shared_ptr<std::atomic<bool>> rewardFlag_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> interstitialRewardFlag_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace sky::game
