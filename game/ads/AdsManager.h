#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/CompletionAction.h"

namespace sky::game {

class AdmobAdNetwork;
class MaxAdNetwork;

/// The one way game code asks for ads: every request goes to the MAX adapter; the AdMob adapter
/// runs by itself and is only asked to hide its banner before an interstitial. None of the
/// operations checks readiness or reports success. Lives for the whole run with both adapters.
class AdsManager final : public Component {
public:
    /// The single instance: the latest one made, unless one already survives from an earlier load.
    /// Callers test it: a scene started on its own may have none.
    static inline Ref<AdsManager> Instance;

    Ref<MaxAdNetwork> maxAdNetwork;
    Ref<AdmobAdNetwork> admobAdNetwork;

    /// Whether the MAX adapter has an interstitial ready.
    [[nodiscard]] bool IsInterstitialAvailable() const;
    /// Hides the AdMob banner (if it has a view), then asks the MAX adapter for an interstitial.
    void ShowInterstitial();
    /// Whether the MAX adapter has a rewarded video ready.
    [[nodiscard]] bool IsRewardedLoaded() const;
    /// Passes `action` (may be empty) to the MAX adapter's rewarded show; it is invoked once with
    /// true when the reward is earned, never with false.
    void ShowRewardedVideoAd(CompletionAction action);
    /// Asks the MAX adapter to show its banner.
    void ShowBanner();
    /// Asks the MAX adapter to hide its banner.
    void HideBanner();
    /// Asks the MAX adapter to show its MREC.
    void ShowMrec();
    /// Asks the MAX adapter to hide its MREC.
    void HideMrec();

protected:
    void Awake() override;
    void Start() override;

private:
    /// The MAX adapter, or nullptr with one error line for a scene that forgot it.
    [[nodiscard]] MaxAdNetwork* Max() const;

    mutable bool reportedMissing_ = false;
};

}  // namespace sky::game
