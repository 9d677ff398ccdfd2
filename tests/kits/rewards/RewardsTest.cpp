/*
 * Claims timed and daily prizes from one shared table, checking which claims are refused and which
 * numbers the static claim events report.
 */
#include <gtest/gtest.h>

#include "kits/rewards/DailyRewards.h"
#include "kits/rewards/TimedRewards.h"
#include "support/TestWorld.h"

namespace sky::rewards {
namespace {

class RewardsTest : public ::testing::Test {
protected:
    RewardsTest() {
        table.prizes = {{"Coins", 50, 10}, {"Coins", 100, 0}};
        table.dailyPrizes = {{"Coins", 10}, {"Gems", 2}};
    }
    PrizeTable table;
    test::TestWorld world;
};

TEST_F(RewardsTest, TimedPrizeClaimsWaitAndAnnounceTheirIndex) {
    GameObject& go = world.Make("R");
    // Kept inactive until the table is set, so the component never becomes active without one.
    go.SetActive(false);
    auto& timed = go.AddComponent<TimedRewards>();
    timed.table = &table;
    go.SetActive(true);
    std::vector<int> claimed;
    auto id = TimedRewards::onPrizeClaimed.AddListener([&](int i) { claimed.push_back(i); });
    EXPECT_TRUE(timed.Claim(0));
    EXPECT_FALSE(timed.Claim(0));  // waits 10 s of real time
    EXPECT_TRUE(timed.Claim(1));
    world.Rt().RunRealSeconds(10.1);
    EXPECT_TRUE(timed.Claim(0));
    // Index 7 lies past the two prizes: the claim is refused and, as the list below shows,
    // announces nothing.
    EXPECT_FALSE(timed.Claim(7));
    EXPECT_EQ(claimed, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(TimedRewards::Instance()->GetPrize(1)->amount, 100);
    // The event is static and the listener refers to a local vector, so it must go before the test
    // returns.
    TimedRewards::onPrizeClaimed.RemoveListener(id);
}

TEST_F(RewardsTest, DailyPrizesAdvanceADayPerClaimAndRepeatTheLast) {
    auto& daily = world.Make("D").AddComponent<DailyRewards>();
    daily.table = &table;
    std::vector<int> days;
    auto id = DailyRewards::onPrizeClaimed.AddListener([&](int d) { days.push_back(d); });
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(daily.ClaimToday());
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3}));
    // Day 3 has no entry of its own and falls back to the last one; days count from 1, so 0 gives
    // null.
    EXPECT_EQ(daily.GetPrize(3)->unit, "Gems");
    EXPECT_EQ(daily.GetPrize(0), nullptr);
    DailyRewards::onPrizeClaimed.RemoveListener(id);
}

}  // namespace
}  // namespace sky::rewards
