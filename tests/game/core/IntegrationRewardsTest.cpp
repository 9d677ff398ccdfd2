/*
 * Checks that prizes claimed from the timed and daily kits end up in one stored total. A claim is
 * announced by the kit, and the integration on the same object adds the prize's amount under
 * RewardTotal::Key, whatever the prize is called. The tests claim through the kits, or raise the
 * announcement themselves, and read the total from the store.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "game/core/IntegrationDailyRewards.h"
#include "game/core/IntegrationTimedRewards.h"
#include "game/core/RewardTotal.h"
#include "kits/rewards/DailyRewards.h"
#include "kits/rewards/TimedRewards.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The timed and daily kits with their integrations on one object.
class IntegrationRewardsTest : public ::testing::Test {
protected:
    IntegrationRewardsTest() {
        table.prizes = {{"Coins", 50, 60}, {"Coins", 100, 60}};
        table.dailyPrizes = {{"Coins", 10}, {"Gems", 2}};
        // Kept inactive until both kits have their table, so that nothing wakes up half set.
        object.SetActive(false);
        timed = &object.AddComponent<rewards::TimedRewards>();
        timed->table = &table;
        daily = &object.AddComponent<rewards::DailyRewards>();
        daily->table = &table;
        object.AddComponent<IntegrationTimedRewards>();
        object.AddComponent<IntegrationDailyRewards>();
        object.SetActive(true);
    }
    static int Total() { return static_cast<int>(Store::Get().GetInt(RewardTotal::Key)); }
    // Declared before the world so that it outlives the components pointing to it.
    rewards::PrizeTable table;
    test::TestWorld world;
    GameObject& object = world.Make("Rewards");
    rewards::TimedRewards* timed = nullptr;
    rewards::DailyRewards* daily = nullptr;
};

TEST_F(IntegrationRewardsTest, TwoTimedPrizesOf50And100Add150ToTheStoredTotal) {
    Store::Get().SetInt(RewardTotal::Key, 7);
    EXPECT_TRUE(timed->Claim(0));
    EXPECT_TRUE(timed->Claim(1));
    EXPECT_FALSE(timed->Claim(0)) << "still waiting: nothing more";
    // 7 already stored, plus 50 and 100; the refused third claim adds nothing.
    EXPECT_EQ(Total(), 157);
    EXPECT_TRUE(Log::Contains("timed prize 1 claimed: 100 Coins"));
}

TEST_F(IntegrationRewardsTest, DailyPrizesAddTheirAmountsAndAnInactiveIntegrationAddsNothing) {
    EXPECT_TRUE(daily->ClaimToday());
    EXPECT_TRUE(daily->ClaimToday());
    EXPECT_EQ(Total(), 12) << "absent counts as 0; 10 Coins then 2 Gems";
    object.GetComponent<IntegrationDailyRewards>()->SetEnabled(false);
    object.GetComponent<IntegrationTimedRewards>()->SetEnabled(false);
    // The kits still grant their prizes, but with both integrations disabled the total stays at
    // 12.
    EXPECT_TRUE(daily->ClaimToday());
    EXPECT_TRUE(timed->Claim(1));
    EXPECT_EQ(Total(), 12) << "unsubscribed";
}

TEST_F(IntegrationRewardsTest, AClaimAnnouncedWithoutAKitOrAPrizeAddsNothing) {
    // Raises the announcement without a claim; 9 is past the table's two timed prizes, so it is
    // logged and not added.
    rewards::TimedRewards::onPrizeClaimed.Invoke(9);
    EXPECT_EQ(Total(), 0);
    EXPECT_TRUE(Log::Contains("no prize for timed prize 9"));
}

}  // namespace
}  // namespace sky::game
