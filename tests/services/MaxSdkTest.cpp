/*
 * Checks the simulated MAX mediation SDK by loading and showing ads and comparing the
 * notifications that come back. The fixture writes the simulation settings, starts a world on
 * them, subscribes to the callbacks and initialises the SDK, after which a test makes calls and
 * lets real time run. Notifications gather as text in the order they arrive, while rewards are
 * counted apart because they come on another thread. Two derived fixtures change the settings to
 * script the answers or to treat one ad unit differently.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Time.h"
#include "services/AdCallLog.h"
#include "services/MaxSdk.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::services {
namespace {

constexpr const char* kUnit = "ABCDEF0123456789";

/// A world whose simulated mediation SDK answers as `settings` (the fields of AdSdkSimulation) say,
/// initialised with a key, and a record of the notifications it sends.
class MaxSdkTest : public ::testing::Test {
protected:
    explicit MaxSdkTest(const char* settings = R"("interstitial": {"latency": 0.5}, "rewarded": {"latency": 0.5, "showSeconds": 3})")
        : content_{{"assets/MaxSdkSimulation.json", std::string(R"({"type": "AdSdkSimulation", )") + settings + "}"}},
          world_(content_.Path()) {
        MaxSdk& sdk = MaxSdk::Get();
        for (MaxAdCallbacks* f : {&sdk.Interstitial, &sdk.Rewarded}) {
            // Copied into each handler, since this variable is gone after the loop turn while the
            // handlers live on.
            const std::string kind = f == &sdk.Interstitial ? "interstitial " : "rewarded ";
            f->OnAdLoadedEvent.Add([this, kind](const std::string&, const MaxAdInfo&) { seen_.push_back(kind + "loaded"); });
            f->OnAdLoadFailedEvent.Add([this, kind](const std::string&, const MaxErrorInfo& e) {
                seen_.push_back(kind + "load failed " + std::to_string(e.Code));
            });
            f->OnAdDisplayFailedEvent.Add([this, kind](const std::string&, const MaxErrorInfo& e, const MaxAdInfo&) {
                seen_.push_back(kind + "display failed " + std::to_string(e.Code));
            });
            f->OnAdDisplayedEvent.Add([this, kind](const std::string&, const MaxAdInfo&) { seen_.push_back(kind + "displayed"); });
            f->OnAdHiddenEvent.Add([this, kind](const std::string&, const MaxAdInfo&) { seen_.push_back(kind + "hidden"); });
            f->OnAdRevenuePaidEvent.Add([this, kind](const std::string&, const MaxAdInfo& info) {
                seen_.push_back(kind + "revenue " + std::to_string(info.Revenue));
            });
        }
        // This handler runs off the main thread, so it touches atomics and leaves the
        // unsynchronised list of notifications alone.
        sdk.Rewarded.OnAdReceivedRewardEvent.Add([this](const std::string&, const MaxAdInfo&) {
            rewardedOnMainThread_ = std::this_thread::get_id() == mainThread_;
            ++rewards_;
        });
        // Handlers are in place before this point, so no notification from initialisation onwards
        // is missed.
        sdk.SetSdkKey("a-key");
        sdk.InitializeSdk();
    }
    void Real(double seconds) { world_.Rt().RunRealSeconds(seconds); }

    // Declared before the world because members are built in this order and the world opens this
    // folder's path. Destruction runs in reverse, so the folder outlasts the world.
    test::ContentFolder content_;
    test::TestWorld world_;
    std::vector<std::string> seen_;
    std::atomic<int> rewards_ = 0;
    std::atomic<bool> rewardedOnMainThread_ = true;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(MaxSdkTest, ALoadAnswersAfterItsLatencyAndReadinessHoldsOnlyWhileAnAdIsLoaded) {
    MaxSdk& sdk = MaxSdk::Get();
    sdk.LoadInterstitial(kUnit);
    // The latency of 0.5 s starts after initialisation, so 0.6 s is too early and 0.8 s is enough.
    Real(0.6);  // initialisation, then the latency
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(sdk.IsInterstitialReady(kUnit));
    Real(0.2);
    EXPECT_EQ(seen_, std::vector<std::string>{"interstitial loaded"});
    EXPECT_TRUE(sdk.IsInterstitialReady(kUnit));
    EXPECT_FALSE(sdk.IsInterstitialReady("0000000000000000"));
    sdk.ShowInterstitial(kUnit, "", "");
    EXPECT_FALSE(sdk.IsInterstitialReady(kUnit)) << "a shown ad is used up";
    EXPECT_TRUE(sdk.IsShowingFullScreenAd());
    Time::SetTimeScale(0.001f);  // the game paused underneath: the ad still plays in real time
    // At this time scale 5.1 real seconds are about 5 ms of game time, so an ad timed by the game
    // clock would still be showing.
    Real(5.1);
    Time::SetTimeScale(1);
    EXPECT_FALSE(sdk.IsShowingFullScreenAd());
    EXPECT_EQ(seen_, (std::vector<std::string>{"interstitial loaded", "interstitial displayed",
                                               "interstitial revenue 0.002000", "interstitial hidden"}));
    EXPECT_EQ(rewards_, 0);
}

TEST_F(MaxSdkTest, AShowWithNothingLoadedFailsToDisplay) {
    MaxSdk& sdk = MaxSdk::Get();
    sdk.ShowRewardedAd(kUnit, "", "");
    // The failure arrives as a notification, checked after a frame, and not as a result of the
    // call.
    world_.Frames(1);
    EXPECT_EQ(seen_, std::vector<std::string>{"rewarded display failed " + std::to_string(MaxSdk::kNotReady)});
    EXPECT_FALSE(sdk.IsShowingFullScreenAd());
}

TEST_F(MaxSdkTest, ARewardedVideoWatchedToTheEndRewardsFromTheSdksOwnThread) {
    MaxSdk& sdk = MaxSdk::Get();
    sdk.LoadRewardedAd(kUnit);
    Real(1);
    sdk.ShowRewardedAd(kUnit, "", "");
    // The video lasts 3 s: there is no reward at 2.9 s and one at 3.1 s.
    Real(2.9);
    EXPECT_EQ(rewards_, 0);
    Real(0.2);
    EXPECT_EQ(rewards_, 1);
    EXPECT_FALSE(rewardedOnMainThread_);
    EXPECT_EQ(seen_.back(), "rewarded hidden");

    // Skipped before its end: closed, and no reward.
    sdk.LoadRewardedAd(kUnit);
    Real(1);
    sdk.ShowRewardedAd(kUnit, "", "");
    Real(1);
    sdk.CloseFullScreenAd();
    // Runs past the point where the full video would have ended, so a reward still pending after
    // the early close would be counted.
    Real(3);
    EXPECT_EQ(rewards_, 1);
    EXPECT_EQ(seen_.back(), "rewarded hidden");
}

TEST_F(MaxSdkTest, CallsAreRecordedWithUnitIdsMasked) {
    MaxSdk& sdk = MaxSdk::Get();
    sdk.LoadInterstitial(kUnit);
    sdk.ShowBanner("");
    const auto& calls = AdCallLog::Entries();
    // The fixture's constructor makes the first two calls and this test the other two. The
    // assertion stops the test before a shorter log could be indexed out of range.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "MAX.SetSdkKey(****)");
    EXPECT_EQ(calls[1], "MAX.InitializeSdk()");
    EXPECT_EQ(calls[2], "MAX.LoadInterstitial(****)");
    // An empty argument is logged as nothing, while a non-empty one is masked.
    EXPECT_EQ(calls[3], "MAX.ShowBanner()");
    for (const std::string& call : calls) EXPECT_EQ(call.find(kUnit), std::string::npos);
}

// Interstitials follow a script of three answers, and rewarded ads have a fill rate of 0, so they
// never load.
class ScriptedMaxSdkTest : public MaxSdkTest {
protected:
    ScriptedMaxSdkTest()
        : MaxSdkTest(R"("interstitial": {"latency": 0.1, "script": ["failed:7", "failed", "loaded"], "errorCode": 204},
                       "rewarded": {"latency": 0.1, "fillRate": 0})") {}
};

TEST_F(ScriptedMaxSdkTest, ScriptedAnswersComeFirstThenTheFillRateDecides) {
    MaxSdk& sdk = MaxSdk::Get();
    // The first load fails with the scripted code 7, the second with the configured 204 as its
    // entry names none, and the third succeeds. The fourth finds the script used up and is decided
    // by the fill rate.
    for (int i = 0; i < 4; ++i) {
        sdk.LoadInterstitial(kUnit);
        sdk.LoadRewardedAd(kUnit);
        Real(0.5);
    }
    EXPECT_EQ(seen_, (std::vector<std::string>{"interstitial load failed 7", "rewarded load failed 204",
                                               "interstitial load failed 204", "rewarded load failed 204",
                                               "interstitial loaded", "rewarded load failed 204",
                                               "interstitial loaded", "rewarded load failed 204"}));
}

// One ad unit has an entry of its own that never fills, while other interstitial units use the
// settings of their format.
class PerUnitMaxSdkTest : public MaxSdkTest {
protected:
    PerUnitMaxSdkTest()
        : MaxSdkTest(R"("interstitial": {"latency": 0.1},
                       "units": [{"unit": "FFFF0000FFFF0000", "latency": 0.1, "fillRate": 0, "errorCode": 3}])") {}
};

TEST_F(PerUnitMaxSdkTest, AUnitOfItsOwnAnswersAsItsEntrySaysAndTheOthersAsTheirFormat) {
    MaxSdk& sdk = MaxSdk::Get();
    sdk.LoadInterstitial("FFFF0000FFFF0000");
    sdk.LoadInterstitial(kUnit);
    Real(0.5);
    // Both loads wait 0.1 s, so the answers come in the order of the calls. The code 3 comes from
    // the unit's own entry.
    EXPECT_EQ(seen_, (std::vector<std::string>{"interstitial load failed 3", "interstitial loaded"}));
    EXPECT_FALSE(sdk.IsInterstitialReady("FFFF0000FFFF0000"));
    EXPECT_TRUE(sdk.IsInterstitialReady(kUnit));
}

}  // namespace
}  // namespace sky::services
