/*
 * Checks that a click on a rewarded-video button invokes AfterRewardAd once, a quarter second of
 * real time after the video ends, and not at all when no video was loaded or the button is gone.
 * Without an ads manager the reward comes at once. RewardButton provides the button, and the tests
 * move real time to either side of the expected moment.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdsTestKit.h"
#include "game/ads/ShowRewardedAd.h"

namespace sky::game {
namespace {

using test::AdsWorld;

/// A rewarded-video button on a canvas, counting its rewards.
struct RewardButton {
    explicit RewardButton(AdsWorld& w) : object(w.world.Make("WatchButton")) {
        object.AddComponent<Canvas>();
        button = &object.AddComponent<Button>();
        placement = &object.AddComponent<ShowRewardedAd>();
        // The listener holds this object's address, so a RewardButton must stay where it was built
        // for as long as the event can fire.
        placement->AfterRewardAd.AddListener([this] { ++rewards; });
    }
    GameObject& object;
    Button* button = nullptr;
    ShowRewardedAd* placement = nullptr;
    int rewards = 0;
};

TEST(ShowRewardedAdTest, AWatchedVideoRewardsOnceAQuarterSecondLaterAlsoWhilePaused) {
    for (const float scale : {1.f, 0.001f}) {
        AdsWorld w(R"("rewarded": {"latency": 0.1, "showSeconds": 3})");
        // Longer than the 0.1 s latency, so a video is loaded before the click.
        w.Real(0.5);
        RewardButton b(w);
        Time::SetTimeScale(scale);
        EXPECT_TRUE(b.button->Click());
        // The video lasts 3 s and the reward is due near 3.25 s: nothing yet at 3.1 s, granted by
        // 3.4 s.
        w.Real(3.1);
        EXPECT_EQ(b.rewards, 0) << "not before the quarter second";
        w.Real(0.3);
        EXPECT_EQ(b.rewards, 1) << scale;
        w.Real(3);
        EXPECT_EQ(b.rewards, 1) << "once";
        Time::SetTimeScale(1);
    }
}

TEST(ShowRewardedAdTest, NoVideoLoadedGrantsNothing) {
    AdsWorld w(R"("rewarded": {"fillRate": 0, "latency": 0.1})");
    w.Real(0.5);
    RewardButton b(w);
    b.button->Click();
    w.Real(4);
    EXPECT_EQ(b.rewards, 0);
}

TEST(ShowRewardedAdTest, ARewardForAButtonThatIsGoneInvokesNothing) {
    AdsWorld w(R"("rewarded": {"latency": 0.1, "showSeconds": 3})");
    w.Real(0.5);
    int rewards = 0;
    {
        RewardButton b(w);
        b.placement->AfterRewardAd.AddListener([&] { ++rewards; });
        b.button->Click();
        w.Real(1);
        // Destroyed one second into the video. The listeners belong to the removed placement, and
        // the counter inside `b` goes out of scope here, so the reward must not reach them.
        Destroy(&b.object);
    }
    // Runs to 4.5 s after the click, well past the moment the reward would have come.
    w.Real(3.5);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(w.max->HasPendingReward());
}

TEST(ShowRewardedAdTest, WithoutAnAdsManagerAClickRewardsAtOnceAndShowsNothing) {
    AdsWorld w;
    Destroy(&w.manager->GetGameObject());
    w.world.Frames(1);
    RewardButton b(w);
    const int shows = AdsWorld::Calls("MAX.ShowRewardedAd(****)");
    b.button->Click();
    // No time passes between the click and this check, so the reward is given within the click
    // itself.
    EXPECT_EQ(b.rewards, 1);
    EXPECT_EQ(AdsWorld::Calls("MAX.ShowRewardedAd(****)"), shows);
}

}  // namespace
}  // namespace sky::game
