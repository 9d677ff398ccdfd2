#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "game/ads/AdsTestKit.h"
#include "services/MaxSdk.h"

namespace sky::game {
namespace {

using test::AdsWorld;

/// Game times at which the adapter asked the SDK for an interstitial, watched frame by frame.
std::vector<double> LoadTimes(AdsWorld& w, double seconds) {
    std::vector<double> times;
    int seen = AdsWorld::Calls("MAX.LoadInterstitial(****)");
    const double end = Time::GameTime() + seconds;
    while (Time::GameTime() < end) {
        w.world.Frames(1);
        const int now = AdsWorld::Calls("MAX.LoadInterstitial(****)");
        for (; seen < now; ++seen) times.push_back(Time::GameTime());
    }
    return times;
}

TEST(MaxAdNetworkTest, FailedLoadsBackOffTwoToSixtyFourSecondsAndOneSuccessResetsIt) {
    AdsWorld w(R"("interstitial": {"latency": 0, "script": ["failed", "failed", "failed", "failed", "failed",
                  "failed", "failed", "loaded", "failed", "loaded"]}, "rewarded": {"fillRate": 0, "latency": 0})",
               "", 50);
    std::vector<double> failures;
    services::MaxSdk::Get().Interstitial.OnAdLoadFailedEvent.Add(
        [&](const std::string&, const services::MaxErrorInfo&) { failures.push_back(Time::GameTime()); });
    const std::vector<double> loads = LoadTimes(w, 200);
    ASSERT_EQ(failures.size(), 7u);
    ASSERT_EQ(loads.size(), 7u) << "a retry after each failure";
    const double delays[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < loads.size(); ++i) EXPECT_NEAR(loads[i] - failures[i], delays[i], 0.05) << i;
    EXPECT_EQ(w.max->interstitialRetryAttempt, 0) << "the eighth load was filled";
    w.max->LoadInterstitial();  // its answer fails: the back-off starts again from 2 s
    const std::vector<double> retry = LoadTimes(w, 5);
    ASSERT_EQ(failures.size(), 8u);
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_NEAR(retry[0] - failures[7], 2, 0.05);
    EXPECT_GE(w.max->rewardedRetryAttempt, 7) << "each format counts its own failures";
}

TEST(MaxAdNetworkTest, ARetryWaitsInScaledTimeSoAPausedGameWaitsAThousandfold) {
    AdsWorld w(R"("interstitial": {"latency": 0, "fillRate": 0})", "", 10);
    Time::SetTimeScale(0.001f);
    w.Real(1990);
    EXPECT_EQ(AdsWorld::Calls("MAX.LoadInterstitial(****)"), 1);
    w.Real(20);
    EXPECT_EQ(AdsWorld::Calls("MAX.LoadInterstitial(****)"), 2);
    Time::SetTimeScale(1);
}

/// Rewarded videos three seconds long that always fill quickly.
struct RewardWorld : AdsWorld {
    RewardWorld() : AdsWorld(R"("rewarded": {"latency": 0.1, "showSeconds": 3}, "interstitial": {"latency": 0.1})") {
        Real(0.5);
    }
};

TEST(MaxAdNetworkTest, TheRewardReachesTheActionAQuarterSecondOfRealTimeLaterAlsoWhilePaused) {
    for (const float scale : {1.f, 0.001f}) {
        RewardWorld w;
        std::vector<bool> calls;
        w.manager->ShowRewardedVideoAd(CompletionAction([&](bool v) { calls.push_back(v); }));
        Time::SetTimeScale(scale);
        w.Real(3.0 + 0.2);  // watched to the end, and a little
        EXPECT_TRUE(calls.empty()) << scale;
        EXPECT_TRUE(Log::Contains("===> Rewarded ad received reward"));
        w.Real(0.1);
        EXPECT_EQ(calls, std::vector<bool>{true}) << scale;
        EXPECT_TRUE(Log::Contains("===>            Reward Granted"));
        EXPECT_FALSE(w.max->HasPendingReward());
        EXPECT_FALSE(w.max->rewardVideoFlag());
        Time::SetTimeScale(1);
    }
}

TEST(MaxAdNetworkTest, OnlyTheLatestActionIsRewardedAndNeverOneWhoseOwnerIsGone) {
    RewardWorld w;
    int first = 0, second = 0;
    w.manager->ShowRewardedVideoAd(CompletionAction([&](bool) { ++first; }));
    w.manager->ShowRewardedVideoAd(CompletionAction([&](bool) { ++second; }));  // the first ad is still on
    w.Real(4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // An action whose object is removed before the reward is granted is dropped.
    GameObject& shop = w.world.Make("ShopPanel");
    int granted = 0;
    w.Real(0.5);
    w.manager->ShowRewardedVideoAd(CompletionAction(shop, [&](bool) { ++granted; }));
    w.Real(3.1);
    Destroy(&shop);
    w.Real(0.5);
    EXPECT_EQ(granted, 0);
    EXPECT_FALSE(w.max->HasPendingReward());

    // No action at all: the reward only clears the flag.
    w.manager->ShowRewardedVideoAd(nullptr);
    w.Real(3.5);
    EXPECT_FALSE(w.max->rewardVideoFlag());
    EXPECT_EQ(second, 1);
}

TEST(MaxAdNetworkTest, AFailedOrClosedVideoCallsNothingAndTheActionStaysPending) {
    RewardWorld w;
    int calls = 0;
    services::MaxSdk::Get().CloseFullScreenAd();
    w.manager->ShowRewardedVideoAd(CompletionAction([&](bool) { ++calls; }));
    w.Real(1);
    services::MaxSdk::Get().CloseFullScreenAd();  // skipped
    w.Real(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(w.max->HasPendingReward());
    EXPECT_TRUE(Log::Contains("===> Rewarded ad dismissed"));
    EXPECT_GE(AdsWorld::Calls("MAX.LoadRewardedAd(****)"), 2) << "closing loads the next one at once";
    EXPECT_GE(AdsWorld::Calls("MAX.ShowBanner()"), 1) << "and shows the banner again";
}

// The SDK's thread sets the flag while the frame loop runs and reads it: no wait joins them here,
// so a ThreadSanitizer build sees the hand-off as it is.
TEST(MaxAdNetworkTest, TheRewardFlagIsHandedOverSafelyWhileTheFrameLoopRuns) {
    AdsWorld w(R"("rewarded": {"latency": 0.1, "fillRate": 0})");
    int calls = 0;
    w.max->ShowRewardedAd(CompletionAction([&](bool) { ++calls; }));
    const auto handlers = services::MaxSdk::Get().Rewarded.OnAdReceivedRewardEvent.Snapshot();
    const services::MaxAdInfo info{test::kRewardedUnit, "net", "", 0.01};
    std::thread sdk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (const auto& handler : handlers) handler(test::kRewardedUnit, info);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (calls == 0 && std::chrono::steady_clock::now() < deadline) w.world.Frames(1);
    sdk.join();
    EXPECT_EQ(calls, 1);
}

// Random orders of shows, rewards, closes, display failures and second shows within the reward's
// delay: each reward step with an action pending invokes the action pending when the delay ends,
// once, with true; nothing else is ever invoked.
TEST(MaxAdNetworkTest, RandomOrdersNeverLoseOrDoubleAReward) {
    // The network never fills, so every notification here is the test's own.
    AdsWorld w(R"("rewarded": {"latency": 0.1, "fillRate": 0})");
    std::mt19937 random(20261225);
    std::vector<int> invoked;  // ids of invoked actions, in order
    std::vector<int> expected;
    int nextId = 0;
    int pending = -1;  // the id the slot holds, -1 when empty
    auto show = [&] {
        if (random() % 5 == 0) {
            w.max->ShowRewardedAd(nullptr);
            pending = -1;
            return;
        }
        const int id = nextId++;
        w.max->ShowRewardedAd(CompletionAction([&invoked, id](bool value) {
            EXPECT_TRUE(value);
            invoked.push_back(id);
        }));
        pending = id;
    };
    auto& events = services::MaxSdk::Get().Rewarded;
    const services::MaxAdInfo info{test::kRewardedUnit, "net", "", 0.01};
    int ops = 0;
    while (ops < 10000) {
        const int before = random() % 3;
        for (int i = 0; i < before; ++i, ++ops) {
            switch (random() % 3) {
                case 0: show(); break;
                case 1: events.OnAdHiddenEvent.Raise(test::kRewardedUnit, info); break;
                default: events.OnAdDisplayFailedEvent.Raise(test::kRewardedUnit, {-1, "failed"}, info); break;
            }
            w.world.Frames(1);
        }
        if (random() % 4 == 0) continue;  // no reward this time: whatever is pending stays
        // The SDK reports the reward from a thread of its own.
        std::thread([&] { events.OnAdReceivedRewardEvent.Raise(test::kRewardedUnit, info); }).join();
        ++ops;
        w.world.Frames(1);  // the flag is taken: a delayed call only when an action is pending now
        const bool scheduled = pending >= 0;
        if (random() % 3 == 0) {
            show();  // a second show inside the quarter second: the newer action gets the reward
            ++ops;
        }
        w.Real(0.3);
        if (scheduled && pending >= 0) expected.push_back(pending);
        if (scheduled) pending = -1;
        ASSERT_EQ(invoked, expected) << "after " << ops << " operations";
    }
    EXPECT_GT(expected.size(), 1000u);
}

}  // namespace
}  // namespace sky::game
