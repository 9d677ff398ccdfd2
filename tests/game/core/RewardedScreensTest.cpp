/*
 * Runs the rewarded-video flows through the shipped scene's real buttons: doubling the win,
 * getting up again, skipping a level and claiming a vehicle. Content writes the ad simulation's
 * settings before the world opens the folder, and Watch clicks a button and lets the video finish.
 * Two clocks are involved: world.Step moves the game through its falls and screen delays, while
 * RunRealSeconds carries the videos. Balances and positions are captured just before the action
 * under test, so each comparison isolates that action's effect.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalValue.h"
#include "kits/character/ThirdPersonController.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The shipped Game scene with rewarded videos that always fill and last one second.
class RewardedScreensTest : public ::testing::Test {
protected:
    RewardedScreensTest() {
        EXPECT_TRUE(world.LoadScene("Game"));
        world.Frames(2);
        gm = GameManager::Ins.Get();
        world.Rt().RunRealSeconds(0.5);  // the first video loads
    }
    // Runs as the initializer of the content member, before world is constructed, so the simulated
    // ad settings are in place when the runtime first reads the folder.
    static test::ContentFolder Content() {
        test::ContentFolder content = test::ContentFolder::CopyOfGame();
        test::WriteFile(content.Path() / "assets/services/MaxSdkSimulation.json",
                        R"({"type": "AdSdkSimulation", "rewarded": {"latency": 0.1, "showSeconds": 1},
                            "interstitial": {"latency": 0.1, "showSeconds": 1, "closeAfter": 0}})");
        return content;
    }
    // Returns a reference, so a missing path yields a fresh empty object after recording the
    // failure. ADD_FAILURE is used because gtest's fatal assertions work only in functions that
    // return void.
    GameObject& Find(const char* path) {
        GameObject* o = GameObject::Find(path);
        if (!o) ADD_FAILURE() << path << " is not in the scene or not shown";
        return o ? *o : world.Make("Missing");
    }
    /// Clicks the button at `path` and waits for its video to play out and reward.
    void Watch(const char* path) {
        EXPECT_TRUE(Find(path).GetComponent<Button>()->Click()) << path;
        // The video shows for 1 second; the other 0.6 covers its start and close and leaves time
        // for the 0.1 second latency of a following load.
        world.Rt().RunRealSeconds(1.6);
    }
    test::ContentFolder content = Content();
    test::TestWorld world{content.Path()};
    GameManager* gm = nullptr;
};

TEST_F(RewardedScreensTest, TheSuccessScreensVideoDoublesTheLevelCashOnce) {
    // Read before LevelUp, so the expected gain covers the whole win. With a levelScore of 500 the
    // balance must end 1000 higher, not 500 or 1500.
    const int before = GlobalValue::GetCurrentAmount();
    gm->LevelUp(0);
    world.Step(1.1);
    const int won = GameManager::levelScore;
    // The reference is kept because Find reports hidden objects as missing, and the button has to
    // be checked after it disappears.
    GameObject& doubler = Find("Windows/SuccessWindow/Btn2xCash");
    ASSERT_TRUE(doubler.IsActiveInHierarchy());
    Watch("Windows/SuccessWindow/Btn2xCash");
    EXPECT_EQ(gm->txtSuccessTotalCash->text, std::to_string(2 * won));
    EXPECT_EQ(GlobalValue::GetCurrentAmount(), before + 2 * won);
    EXPECT_FALSE(doubler.IsActiveSelf()) << "one doubling per win";
}

TEST_F(RewardedScreensTest, KeepPlayingGetsTheFallenHeroUpWhereHeLiesAndTheLevelCarriesOn) {
    auto* tpc = gm->tpc.Get();
    ASSERT_NE(tpc, nullptr);
    // Taking away the maximum health is enough to kill the hero from any health he may have at
    // this point.
    tpc->ChangeHealth(-tpc->GetMaxHealth());
    ASSERT_TRUE(tpc->IsDead());
    world.Step(6);  // the hero's fall, then the failure screen
    GameObject& fail = Find("Windows/FailWindow");
    ASSERT_TRUE(fail.IsActiveSelf());
    // Taken after the fall has ended, so the distance check below measures the revival alone. A
    // respawn elsewhere in the city would exceed the limit of 1 unit.
    const glm::vec3 fellAt = gm->playerGangster->GetTransform().GetPosition();
    const int cash = GlobalValue::GetCurrentAmount();
    Watch("Windows/FailWindow/BtnKeepPlaying");
    EXPECT_FALSE(tpc->IsDead());
    EXPECT_EQ(tpc->GetHealth(), tpc->GetMaxHealth());
    EXPECT_FALSE(fail.IsActiveSelf());
    EXPECT_FALSE(gm->timeStop);
    EXPECT_TRUE(gm->canvasHUD->IsEnabled());
    EXPECT_LT(glm::distance(gm->playerGangster->GetTransform().GetPosition(), fellAt), 1.f);
    EXPECT_EQ(GlobalValue::GetCurrentAmount(), cash) << "keeping on pays nothing";
}

TEST_F(RewardedScreensTest, SkipLevelCarriesOnWithoutPayOutAndGiveUpNeverPaysTwice) {
    gm->LevelFail(0);
    world.Step(3.1);
    GameObject& fail = Find("Windows/FailWindow");
    // Read once the failure screen is up, so whatever the loss itself did to the balance is
    // already included and only the skip is measured.
    const int cash = GlobalValue::GetCurrentAmount();
    Watch("Windows/FailWindow/BtnSkipLevel");
    EXPECT_TRUE(Log::Contains("onLevelSkip"));
    EXPECT_FALSE(fail.IsActiveSelf());
    EXPECT_EQ(GameManager::countLevelFail, 0);
    EXPECT_EQ(GlobalValue::GetCurrentAmount(), cash);

    // Failing again works as a second check that the skip really let the level carry on, and it
    // sets up the give-up case.
    gm->LevelFail(0);
    world.Step(3.1);
    const int afterSecondLoss = GlobalValue::GetCurrentAmount();
    gm->CancelKeepPlaying();  // on the failure screen: the level is lost already
    // Leaves 6 seconds, longer than the 3.1 the failure screen needed, for a second payment to
    // turn up.
    world.Step(6);
    EXPECT_EQ(GlobalValue::GetCurrentAmount(), afterSecondLoss);
}

TEST_F(RewardedScreensTest, WalkingUpToTheCar4GiverOffersItAndTheVideoSummonsTheHerosCarTwo) {
    GameObject& display = Find("Reward_car4");
    // Puts the hero 2.5 units from the display along z and slightly above the ground. The giver's
    // trigger then has to fire during the step, unlike a direct OnTriggerEnter call.
    gm->playerGangster->GetTransform().SetPosition(display.GetTransform().GetPosition() + glm::vec3(0, 0.1f, -2.5f));
    world.Step(0.5);
    GameObject& offer = Find("Windows/RewardVehicleWindow");
    ASSERT_TRUE(offer.IsActiveSelf());
    EXPECT_EQ(gm->index1, 12);
    Watch("Windows/RewardVehicleWindow/BtnWatch");
    EXPECT_FALSE(offer.IsActiveSelf());
    EXPECT_FALSE(display.IsActiveSelf());
    EXPECT_TRUE(Find("Reward_car3").IsActiveSelf());
    EXPECT_EQ(gm->playerCarId, 2);
    EXPECT_TRUE(gm->playerCars[2]->IsActiveSelf());
    // The car at index 0, the scene's own, makes way for the summoned one.
    EXPECT_FALSE(gm->playerCars[0]->IsActiveSelf());
}

TEST_F(RewardedScreensTest, AVehicleVideoThatEndsAfterTheManagerIsGoneGrantsNothing) {
    GameObject& display = Find("Reward_bike4");
    gm->playerGangster->GetTransform().SetPosition(display.GetTransform().GetPosition() + glm::vec3(0, 0.1f, 2.5f));
    world.Step(0.5);
    ASSERT_TRUE(gm->isBike);
    gm->RewardVehicle();
    // Half of the 1 second video has played when the manager is destroyed. The next 1.5 seconds
    // carry it past its end, so the reward callback comes with no manager left to grant anything.
    world.Rt().RunRealSeconds(0.5);
    Destroy(&gm->GetGameObject());
    world.Rt().RunRealSeconds(1.5);
    EXPECT_TRUE(display.IsActiveSelf());
    EXPECT_FALSE(GameManager::Ins);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky::game
