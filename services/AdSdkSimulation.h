#pragma once
#include <random>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace sky::services {

/// How the simulated network answers for one ad unit.
struct AdUnitBehaviour {
    /// In `units`: the ad unit id this entry is for (the format's own entry leaves it empty).
    std::string unit;
    /// Chance that a load is filled, 0 to 1.
    float fillRate = 1;
    /// Seconds of real time a load takes to answer.
    float latency = 0.5f;
    /// Answers for the next loads, used up one per load before the fill rate decides:
    /// "loaded", "failed" or "failed:CODE".
    std::vector<std::string> script;
    /// The code and message of a failed load.
    int errorCode = 204;
    std::string errorMessage = "No fill";
    /// A shown full-screen ad fails to display instead.
    bool displayFails = false;
    /// Seconds of real time a full-screen ad plays; a rewarded one rewards only when watched to the end.
    float showSeconds = 5;
    /// Seconds after which an interstitial's close button appears (a rewarded ad's skip button is there at once).
    float closeAfter = 5;
    /// What one impression pays, in the currency's units.
    double revenue = 0.002;
    std::string currency = "USD";
    /// The network that served the ad, as revenue reports name it.
    std::string network = "Skyhook Test Network";
};

/// A simulated ad network's behaviour per format: the data assets "MaxSdkSimulation" and
/// "MobileAdsSimulation" (optional; defaults otherwise). Writable from scenarios as
/// `asset:NAME:AdSdkSimulation.interstitial` and so on.
class AdSdkSimulation final : public Asset {
public:
    AdUnitBehaviour banner;
    AdUnitBehaviour mrec;
    AdUnitBehaviour interstitial;
    AdUnitBehaviour rewarded;
    AdUnitBehaviour rewardedInterstitial;
    /// Units that answer otherwise than their format's entry, by `unit`.
    std::vector<AdUnitBehaviour> units;
    /// Seconds of real time between the impressions of a banner or MREC on screen.
    float refreshSeconds = 30;

    /// The entry of `unit` in `units`, else `format`.
    [[nodiscard]] AdUnitBehaviour& For(AdUnitBehaviour& format, const std::string& unit);

    void Validate(LoadContext& ctx) override;
};

/// The answer to one load.
struct LoadAnswer {
    bool filled = false;
    int errorCode = 0;
    std::string errorMessage;
};

/// Decides the next load of a unit: its script first, then its fill rate.
[[nodiscard]] LoadAnswer NextLoadAnswer(AdUnitBehaviour& unit, std::mt19937& random);

}  // namespace sky::services
