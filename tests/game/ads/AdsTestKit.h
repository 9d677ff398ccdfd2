/*
 * Sets up the ad components against simulated networks, so that a test lets time pass and then
 * judges the result by the SDK calls recorded in the shared services::AdCallLog. The constructor
 * writes one settings file per network, starts a world on that content, hangs both adapters under
 * the manager's object and runs one frame, so a test body begins after that frame. Tests compare
 * Calls() before and after an action, because starting the world may already have recorded some.
 */
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "game/ads/AdmobAdNetwork.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MaxAdNetwork.h"
#include "game/analytics/ByteBrewCustomEvents.h"
#include "services/AdCallLog.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game::test {

inline constexpr const char* kInterstitialUnit = "1111AAAA2222BBBB";
inline constexpr const char* kRewardedUnit = "3333CCCC4444DDDD";
inline constexpr const char* kBannerUnit = "5555EEEE6666FFFF";
inline constexpr const char* kMRecUnit = "7777AAAA8888BBBB";

/// A world with the ads manager, both adapters and the revenue wrapper, as the Game scene has
/// them; each simulated network answers as its settings (fields of AdSdkSimulation) say.
struct AdsWorld {
    explicit AdsWorld(const std::string& maxSettings = "", const std::string& admobSettings = "", int fps = 60,
                      bool admobBanner = true)
        : content{{"assets/MaxSdkSimulation.json", R"({"type": "AdSdkSimulation")" + Sep(maxSettings) + "}"},
                  {"assets/MobileAdsSimulation.json", R"({"type": "AdSdkSimulation")" + Sep(admobSettings) + "}"}},
          world(content.Path(), fps) {
        // The adapters get their unit ids and flags before the first frame runs, so the components
        // start with their settings complete.
        GameObject& root = world.Make("AdsManager");
        GameObject& maxObject = world.Make("MaxAdNetwork", &root.GetTransform());
        max = &maxObject.AddComponent<MaxAdNetwork>();
        max->MaxSdkKey = "test-key";
        max->InterstitialAdUnitId = kInterstitialUnit;
        max->RewardedAdUnitId = kRewardedUnit;
        GameObject& admobObject = world.Make("AdmobAdNetwork", &root.GetTransform());
        admob = &admobObject.AddComponent<AdmobAdNetwork>();
        admob->CanShowAdmobBanner = admobBanner;
        admob->bannerAdUnit = kBannerUnit;
        admob->mRecAdUnit = kMRecUnit;
        manager = &root.AddComponent<AdsManager>();
        manager->maxAdNetwork = max;
        manager->admobAdNetwork = admob;
        world.Make("ByteBrew").AddComponent<ByteBrewCustomEvents>();
        world.Frames(1);
    }
    // Puts the comma between the "type" field and the extra fields: `"a": 1` becomes `, "a": 1`,
    // while an empty argument adds nothing and the JSON stays valid.
    static std::string Sep(const std::string& s) { return s.empty() ? s : ", " + s; }
    void Real(double seconds) { world.Rt().RunRealSeconds(seconds); }
    /// How many recorded SDK calls are exactly `call`.
    static int Calls(const std::string& call) {
        int n = 0;
        for (const std::string& c : services::AdCallLog::Entries()) n += c == call;
        return n;
    }

    // Declared before the world because members are built in this order and the world reads
    // content.Path(); destruction runs the other way, so the folder outlives the world.
    sky::test::ContentFolder content;
    sky::test::TestWorld world;
    // Not owned: these point to components on the world's objects and dangle once a test destroys
    // the manager's object.
    MaxAdNetwork* max = nullptr;
    AdmobAdNetwork* admob = nullptr;
    AdsManager* manager = nullptr;
};

}  // namespace sky::game::test
