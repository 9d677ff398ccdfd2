/*
 * Checks how AdsManager coordinates the MAX and AdMob adapters when an interstitial opens and
 * closes, and how it survives as the single instance. The tests drive the manager or an adapter,
 * let time pass with Real, then read the order of entries in the shared ad call log. Since that
 * log also holds start-up calls, tests that care about order note its length first and look only
 * beyond it.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"
#include "game/ads/AdsTestKit.h"
#include "services/BannerView.h"
#include "services/MaxSdk.h"

namespace sky::game {
namespace {

using test::AdsWorld;

// Gives the first position at or after `from` of an exactly equal entry, or npos when there is
// none. Starting from npos finds nothing, so a search chained on a failed one fails too.
size_t IndexOf(const std::string& call, size_t from = 0) {
    const auto& calls = services::AdCallLog::Entries();
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i] == call) return i;
    return std::string::npos;
}

TEST(AdsManagerTest, AnInterstitialHidesTheAdmobBannerAndItsCloseShowsOnlyTheMaxBanner) {
    AdsWorld w(R"("interstitial": {"latency": 0.1, "showSeconds": 2, "closeAfter": 2})");
    w.Real(1.5);
    ASSERT_TRUE(w.admob->HasBannerView());
    ASSERT_NE(GameObject::Find("MobileAdsBanner"), nullptr) << "the AdMob banner shows itself once loaded";
    EXPECT_TRUE(w.manager->IsInterstitialAvailable());
    w.manager->HideBanner();
    // Taken after HideBanner, so neither its own call nor anything from loading can match the
    // searches below.
    const size_t from = services::AdCallLog::Entries().size();
    w.manager->ShowInterstitial();
    const size_t hide = IndexOf("MobileAds.BannerView.Hide(****)", from);
    const size_t show = IndexOf("MAX.ShowInterstitial(****, \"\", \"\")", from);
    ASSERT_NE(hide, std::string::npos);
    // The AdMob banner has to be hidden before the interstitial is asked for, not merely at some
    // point during it.
    EXPECT_LT(hide, show);
    EXPECT_EQ(GameObject::Find("MobileAdsBanner"), nullptr);
    EXPECT_FALSE(w.manager->IsInterstitialAvailable()) << "no readiness while the ad is on";
    // Just past the 2 after which the ad closes, so the calls made on closing are in the log.
    w.Real(2.2);
    EXPECT_NE(IndexOf("MAX.ShowBanner()", show), std::string::npos) << "shown again, though the game had hidden it";
    EXPECT_NE(IndexOf("MAX.LoadInterstitial(****)", show), std::string::npos);
    EXPECT_EQ(GameObject::Find("MobileAdsBanner"), nullptr) << "the AdMob banner stays hidden";
}

TEST(AdsManagerTest, WithoutAnAdmobBannerViewTheInterstitialIsAskedForStraightAway) {
    AdsWorld w("", "", 60, false);
    EXPECT_FALSE(w.admob->HasBannerView());
    EXPECT_FALSE(w.manager->IsInterstitialAvailable()) << "nothing has loaded yet";
    EXPECT_FALSE(w.manager->IsRewardedLoaded());
    const size_t from = services::AdCallLog::Entries().size();
    w.manager->ShowInterstitial();
    // Exactly one new entry: with no banner view there is no Hide call, and the request is made
    // within ShowInterstitial itself, before any time passes.
    ASSERT_EQ(services::AdCallLog::Entries().size(), from + 1);
    EXPECT_EQ(services::AdCallLog::Entries().back(), "MAX.ShowInterstitial(****, \"\", \"\")");
    w.Real(0.1);
    EXPECT_TRUE(Log::Contains("===> Interstitial failed to display with error code: -24"));
    w.Real(3);
    EXPECT_TRUE(w.manager->IsInterstitialAvailable());
    EXPECT_TRUE(w.manager->IsRewardedLoaded());
}

TEST(AdsManagerTest, ItGathersBothAdaptersAndLivesOnAndACopyFromAReloadedSceneGivesWay) {
    AdsWorld w;
    World& world = World::Get();
    // Living in the persistent scene keeps the manager through scene loads; the adapter is its
    // child and so stays with it.
    EXPECT_EQ(w.manager->GetGameObject().GetScene(), &world.GetPersistentScene());
    EXPECT_EQ(&w.max->GetTransform().GetParent()->GetGameObject(), &w.manager->GetGameObject());
    EXPECT_EQ(AdsManager::Instance.Get(), w.manager);
    GameObject& copy = w.world.Make("AdsManagerAgain");
    copy.AddComponent<MaxAdNetwork>();
    copy.AddComponent<AdsManager>();
    // One frame is enough for the copy to see that an instance exists and remove its whole object,
    // adapter included.
    w.world.Frames(1);
    EXPECT_EQ(AdsManager::Instance.Get(), w.manager);
    EXPECT_TRUE(w.world.RootsNamed("AdsManagerAgain").empty());
    EXPECT_EQ(AdsWorld::Calls("MAX.InitializeSdk()"), 1) << "the copy's adapter never started";
}

TEST(AdsManagerTest, AMaxAdapterWithoutAManagerGoesOnAfterAClose) {
    AdsWorld w(R"("interstitial": {"latency": 0.1, "showSeconds": 1, "closeAfter": 1})");
    Destroy(&w.manager->GetGameObject());
    GameObject& lone = w.world.Make("LoneMax");
    auto& max = lone.AddComponent<MaxAdNetwork>();
    // The key and unit id are filled in before time runs, so they are in place when the adapter
    // starts.
    max.MaxSdkKey = "test-key";
    max.InterstitialAdUnitId = test::kInterstitialUnit;
    w.Real(1);
    // Confirms that the close below really happens with no manager to turn to; the adapter must
    // log the dismissal and load again by itself.
    ASSERT_FALSE(AdsManager::Instance);
    max.ShowInterstitial();
    w.Real(1.5);
    EXPECT_TRUE(Log::Contains("===> Interstitial dismissed"));
    EXPECT_TRUE(max.IsInterstitialAdLoaded() || Log::Contains("===> Interstitial loaded"));
}

}  // namespace
}  // namespace sky::game
