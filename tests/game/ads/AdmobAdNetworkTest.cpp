/*
 * Runs the AdMob adapter against simulated ad services and judges it by the recorded SDK calls,
 * the captured log and the placeholder objects found in the scene. AdsWorld takes settings that
 * shape the answers, such as latency, revenue and fill rate, and Real lets time pass so that those
 * answers arrive before the checks.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "game/ads/AdsTestKit.h"
#include "services/AnalyticsLog.h"
#include "services/ByteBrewSdk.h"

namespace sky::game {
namespace {

using test::AdsWorld;

TEST(AdmobAdNetworkTest, WithItsDefaultsABannerShowsAnMrecWaitsHiddenAndNothingFullScreenIsAsked) {
    // The checks for absent lines below would otherwise see what earlier tests in the same process
    // logged.
    Log::ClearCaptured();
    AdsWorld w;
    w.Real(2);
    EXPECT_NE(GameObject::Find("MobileAdsBanner"), nullptr);
    EXPECT_EQ(GameObject::Find("MobileAdsMRec"), nullptr);
    EXPECT_EQ(AdsWorld::Calls("MobileAds.BannerView.Hide(****)"), 1) << "the MREC, hidden at once";
    EXPECT_EQ(AdsWorld::Calls("MobileAds.InterstitialAd.Load(****)"), 0);
    EXPECT_EQ(AdsWorld::Calls("MobileAds.RewardedAd.Load(****)"), 0);
    // Debug lines are off: of this adapter only the banner's own lines are written.
    EXPECT_TRUE(Log::Contains("Banner ad loaded."));
    EXPECT_FALSE(Log::Contains("MRec"));
    EXPECT_FALSE(Log::Contains("<color="));
}

TEST(AdmobAdNetworkTest, AnMrecRefreshShowsANewViewWhosePaidEventsAreRevenueReports) {
    AdsWorld w("", R"("mrec": {"latency": 0.2, "revenue": 1.5})");
    services::ByteBrewSdk::Get().Initialize();
    w.Real(1);
    w.admob->isDebug = true;
    w.admob->mRecAdUnit = "9999AAAA0000BBBB";
    w.admob->ShowMRec();
    // The impression already carries the new unit here, before the 0.2 latency has passed and the
    // view has loaded.
    EXPECT_EQ(w.admob->MRecImpression().AdUnit, "9999AAAA0000BBBB");
    EXPECT_EQ(w.admob->MRecImpression().Format, AdFormat::MREC);
    w.Real(0.5);
    EXPECT_NE(GameObject::Find("MobileAdsMRec"), nullptr);
    // Paid values are in millionths of the currency unit: 1.5 becomes 1500000 in the log, while
    // the analytics entry below keeps 1.5.
    EXPECT_TRUE(Log::Contains("MRec view paid 1500000 USD."));
    const auto& entries = services::AnalyticsLog::TryGet()->Entries();
    ASSERT_FALSE(entries.empty());
    const auto& ad = entries.back();
    EXPECT_EQ(ad["kind"], "ad");
    EXPECT_EQ(ad["params"]["adProvider"], "MREC");
    EXPECT_EQ(ad["params"]["adType"], "Banner");
    EXPECT_DOUBLE_EQ(ad["params"]["revenue"].get<double>(), 1.5);
    w.admob->HideMRec();
    EXPECT_EQ(GameObject::Find("MobileAdsMRec"), nullptr);
}

TEST(AdmobAdNetworkTest, AFailedInterstitialLoadLeavesTheSlotEmptyForTheRun) {
    AdsWorld w("", R"("interstitial": {"latency": 0.1, "fillRate": 0})");
    // The switches are read at start: an adapter with interstitials on.
    GameObject& go = w.world.Make("SecondAdmob");
    auto& admob = go.AddComponent<AdmobAdNetwork>();
    // All switches are set before time first runs, since the adapter reads them when it starts.
    // With banner and MREC off, this second adapter asks for interstitials alone.
    admob.CanShowAdmobBanner = false;
    admob.CanShowAdmobMrec = false;
    admob.CanShowAdmobInt = true;
    admob.interstitialAdUnit = "ABAB0000CDCD1111";
    admob.isDebug = true;
    w.Real(60);
    // The world's own adapter asks for no interstitial by default, so the one call is this
    // adapter's; a full 60 without a second call shows that a failed load isn't retried.
    EXPECT_EQ(AdsWorld::Calls("MobileAds.InterstitialAd.Load(****)"), 1);
    EXPECT_TRUE(Log::Contains("<color=#FF0000> interstitial ad failed to load an ad with error : </color> Code: 204"));
    admob.ShowInterstitialAd();
    EXPECT_TRUE(Log::Contains("<color=#FF0000> Interstitial ad is not ready yet. </color>"));
}

}  // namespace
}  // namespace sky::game
