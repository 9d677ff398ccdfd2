/*
 * Plays the shipped Game scene, or a small one built on the same content, in a test world and
 * checks what the manager does to cash, weapons, cars, ads and the level screens. The fixture
 * loads the scene, runs two frames and picks up GameManager::Ins. The tests then call the manager
 * directly, as a button or an event would, and step simulated time until the delayed effects
 * arrive. Results are read from the manager's fields, the stored cash in GlobalValue, the log and
 * the recorded ad calls, so most checks compare against a value taken beforehand.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "game/ads/AdsManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/DestroySceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/core/GlobalValue.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/TrafficManager.h"
#include "services/AdCallLog.h"
#include "support/ContentFolder.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

using sky::test::Near;

/// The game's content with the Game scene in small (tests/data/scenes/SmallGame.json): the hero,
/// his cameras and vehicles, a parked traffic car far off, the HUD parts the manager drives, the
/// traffic manager, the sound player and the manager.
test::ContentFolder SmallGameContent() {
    test::ContentFolder content = test::ContentFolder::CopyOfGame();
    content.AddDataScene("SmallGame");
    return content;
}

/// A scene loaded and started, its manager at hand.
class GameManagerTest : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
    // is reported here but the test body still runs.
    explicit GameManagerTest(const char* scene = "SmallGame") {
        EXPECT_TRUE(world.LoadScene(scene));
        world.Frames(2);
        EXPECT_EQ(Log::ErrorCount(), 0) << scene << " plays without errors";
        gm = GameManager::Ins.Get();
    }
    // Declared before the world, which is built from its path; members are destroyed in reverse,
    // so the folder also outlives the world that reads it.
    test::ContentFolder content = SmallGameContent();
    test::TestWorld world{content.Path()};
    GameManager* gm = nullptr;
};

/// The shipped Game scene itself.
class GameSceneTest : public GameManagerTest {
protected:
    GameSceneTest() : GameManagerTest("Game") {}
};

TEST_F(GameSceneTest, CreationPlacesTheHeroAndWiresTheKit) {
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->itemManager);
    EXPECT_TRUE(gm->tpc);
    EXPECT_EQ(gm->itemManager->GetItemCount(), 3);
    EXPECT_FALSE(GameManager::enemySpawning);
    // Spawning is off two frames in and on ten seconds later; the exact delay between is left
    // open.
    world.Step(10.0);
    EXPECT_TRUE(GameManager::enemySpawning);
}

TEST_F(GameManagerTest, EveryPayOutAfterAWinInTheSceneCarriesTheBonus) {
    const int before = GlobalValue::GetCurrentAmount();
    gm->LevelUp(0);
    gm->LevelUp(0);  // a second win pays again
    // The pay-out comes after LevelUp returns. Each win pays 530 to 600, so two wins must add
    // between 1060 and 1200.
    world.Step(1.1);
    const int afterWins = GlobalValue::GetCurrentAmount();
    EXPECT_GE(afterWins - before, 2 * 530);
    EXPECT_LE(afterWins - before, 2 * 600);
    // The failure pays too, and levelScore then holds exactly what it paid. A score of at least
    // 530 shows that the bonus from the wins still counts.
    gm->LevelFail(0);
    world.Step(3.1);
    EXPECT_GE(GameManager::levelScore, 530);  // levelUpInProgress stays for the scene
    EXPECT_EQ(GlobalValue::GetCurrentAmount() - afterWins, GameManager::levelScore);
}

TEST_F(GameManagerTest, EmptyInventoryAlwaysReturnsToBareHands) {
    gm->itemManager.Reset();
    // With no item manager there is nothing to step through, so forwards and backwards both end at
    // -1, the index of bare hands. Each change gets 1.05 s before the next one is asked for.
    for (int step : {1, -1, 1}) {
        gm->ChangeWeapon(step);
        EXPECT_EQ(gm->currentWeapon, -1);
        EXPECT_EQ(gm->imgWeaponIcon->sprite->GetName(), "IconHands");
        world.Step(1.05);
    }
}

TEST_F(GameManagerTest, ShortIconListKeepsTheIconInsteadOfReadingPastIt) {
    // Icons sit one place above the weapon index: bare hands (-1) use icon 0, item 0 uses icon 1.
    // Item 1 would need icon 2, which a list of two lacks, so the weapon still changes while the
    // old icon stays and the gap is logged.
    gm->spWeaponIcons.resize(2);  // bare hands and item 0 only
    gm->ChangeWeapon(1);
    EXPECT_EQ(gm->imgWeaponIcon->sprite->GetName(), "IconPistol");
    world.Step(1.05);
    gm->ChangeWeapon(1);
    EXPECT_EQ(gm->currentWeapon, 1);
    EXPECT_EQ(gm->imgWeaponIcon->sprite->GetName(), "IconPistol");
    EXPECT_TRUE(Log::Contains("no weapon icon 2"));
}

TEST_F(GameManagerTest, SummonedCarStandsAtTheCarPointAndDrivingBeginsHalfASecondLater) {
    GameObject* car = gm->playerCars[0].Get();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->IsActiveSelf());
    gm->SwitchPlayerToCar();
    const Transform* point = GameObject::Find("Hero/CarPoint") ? &GameObject::Find("Hero/CarPoint")->GetTransform() : nullptr;
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(car->IsActiveSelf());
    EXPECT_TRUE(Near(car->GetTransform().GetPosition(), point->GetPosition()));
    // 0.45 s and then 0.55 s stand on either side of the half-second delay.
    world.Step(0.45);
    EXPECT_FALSE(gm->isPlayerVehicle);
    world.Step(0.1);
    EXPECT_TRUE(gm->isPlayerVehicle);
    // Driving mode hands the hero to the entry sequence: he walks to the door and gets in.
    Transform& hero = gm->playerGangster->GetTransform();
    EXPECT_TRUE(hero.IsChildOf(car->GetTransform()));
    auto* driver = car->GetComponent<vehicle::AIVehicle>();
    // The hero is already a child of the car, but the car does not count as player-driven until
    // the entry sequence has ended, which the five seconds below allow for.
    EXPECT_NE(driver->GetStatus(), vehicle::VehicleStatus::Player);
    world.Step(5);
    EXPECT_EQ(driver->GetStatus(), vehicle::VehicleStatus::Player);
    gm->SwitchBackToPlayer();
    world.Step(1.05);
    EXPECT_FALSE(gm->isPlayerVehicle);
}

TEST_F(GameManagerTest, AMissingSoundPlayerIsReportedAndThePlayGoesOn) {
    sky::Destroy(&GlobalAudioPlayer::audioPlayer->GetGameObject());
    // The frame lets the destruction take effect before Pause asks for its sound.
    world.Frames(1);
    gm->Pause();
    EXPECT_TRUE(Log::Contains("no sound player in the scene for \"ButtonSound\""));
    // Paused time runs at 0.001 of its speed rather than stopping at 0, and it must get there even
    // when the sound cannot play.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.001f);
}

TEST_F(GameManagerTest, VisibleTrafficStaysWhateverTheDistance) {
    GameObject* car = GameObject::Find("ParkedCar");
    ASSERT_NE(car, nullptr);
    auto* remover = car->GetComponent<DestroySceneObject>();
    // A second camera looking straight at the car: visible to any camera counts.
    GameObject& viewer = GameObject::Create("Viewer");
    viewer.GetTransform().SetPosition({0, 5, -10});
    viewer.GetTransform().LookAt(car->GetTransform().GetPosition());
    viewer.AddComponent<Camera>();
    // The car is parked far off, so with a clear distance this short it is the second camera's
    // view that keeps it in the scene.
    remover->clearDistance = 10;
    world.Frames(3);
    EXPECT_NE(GameObject::Find("ParkedCar"), nullptr);
}

/// How many recorded ad SDK calls begin with `prefix`.
int AdCalls(const std::string& prefix) {
    int n = 0;
    // starts_with gives a bool, which adds 1 for a match and 0 otherwise.
    for (const std::string& c : services::AdCallLog::Entries()) n += c.starts_with(prefix);
    return n;
}

TEST_F(GameSceneTest, TheMrecShowsOnPauseAndFailureAndGoesWhenPlayResumes) {
    ASSERT_TRUE(AdsManager::Instance);
    const auto shown = [] { return AdCalls("MAX.ShowMRec"); };
    const auto hidden = [] { return AdCalls("MAX.HideMRec"); };
    // Loading the scene may already have logged ad calls, so the checks count from here.
    const int shown0 = shown(), hidden0 = hidden();
    gm->Pause();
    EXPECT_EQ(shown(), shown0 + 1);
    gm->Resume();
    EXPECT_EQ(hidden(), hidden0 + 1);
    gm->LevelUp(0);
    world.Step(1.1);
    EXPECT_EQ(shown(), shown0 + 1) << "the success screen shows no MREC";
    gm->LevelFail(0);
    // The failure screen comes three seconds after LevelFail: at 2.9 s no new MREC has been shown,
    // at 3.1 s one has.
    world.Step(2.9);
    EXPECT_EQ(shown(), shown0 + 1) << "not before the failure screen";
    world.Step(0.2);
    EXPECT_EQ(shown(), shown0 + 2);
    gm->NextLevel();
    EXPECT_EQ(hidden(), hidden0 + 2);
}

TEST_F(GameManagerTest, WithoutAnAdsManagerEveryHookLetsThePlayGoOn) {
    EXPECT_FALSE(AdsManager::Instance);
    gm->Pause();
    gm->Resume();
    gm->LevelFail(0);
    world.Step(3.1);
    gm->NextLevel();
    EXPECT_EQ(Log::ErrorCount(), 0);
    // Pause and the failure must leave no slowed time behind once the next level is asked for.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(GameSceneTest, ADoubledRewardShowsTwiceTheLevelCashAndPaysItOnceMore) {
    gm->rewardedAdType = GameManager::WatchVideoType::DoubleReward;
    const int before = GlobalValue::GetCurrentAmount();
    gm->LevelUp(0);
    // The win has to be paid and levelScore set before the video's reward can double them.
    world.Step(1.1);
    const int won = GameManager::levelScore;
    gm->RewardedVideoAdCompleted();
    EXPECT_EQ(gm->txtSuccessTotalCash->text, std::to_string(2 * won));
    EXPECT_EQ(GlobalValue::GetCurrentAmount(), before + 2 * won);
    // The label shows twice the score while the cash grows by one more score: 560 reads "1120" and
    // adds 560, and 0 reads "0" and adds nothing.
    for (const int score : {560, 0}) {
        GameManager::levelScore = score;
        const int cash = GlobalValue::GetCurrentAmount();
        gm->OnCoins2X();
        EXPECT_EQ(gm->txtSuccessTotalCash->text, std::to_string(2 * score));
        EXPECT_EQ(GlobalValue::GetCurrentAmount(), cash + score);
    }
}

TEST_F(GameManagerTest, TheLevelScreenButtonsChooseWhatTheNextVideoGrants) {
    // Starts above zero so that the reset by WatchVideoSkipLevel can be seen.
    GameManager::countLevelFail = 3;
    gm->WatchVideoSkipLevel();
    EXPECT_EQ(GameManager::countLevelFail, 0);
    EXPECT_EQ(gm->rewardedAdType, GameManager::WatchVideoType::SkipLevel);
    const int cash = GlobalValue::GetCurrentAmount();
    gm->RewardedVideoAdCompleted();
    EXPECT_TRUE(Log::Contains("onLevelSkip"));
    gm->ConfirmKeepPlaying();
    EXPECT_EQ(gm->rewardedAdType, GameManager::WatchVideoType::KeepPlaying);
    // Without this the line logged by the first video would still be found after the second one.
    Log::ClearCaptured();
    gm->RewardedVideoAdCompleted();
    EXPECT_FALSE(Log::Contains("onLevelSkip"));
    EXPECT_EQ(GlobalValue::GetCurrentAmount(), cash) << "neither video pays";
}

TEST_F(GameManagerTest, GivingUpLosesTheLevelTwoSecondsLaterAndShowsTheFailureScreenAtFive) {
    const int fails = gm->eventFail->GetInvokeCount();
    // Giving up starts two waits in a row. The HUD goes at 2 s, so it is on at 1.9 s and off at
    // 2.1 s; the failure event follows three seconds later, so it is still missing at 4.9 s and
    // has fired once at 5.1 s.
    gm->CancelKeepPlaying();
    EXPECT_TRUE(gm->timeStop);
    world.Step(1.9);
    EXPECT_TRUE(gm->canvasHUD->IsEnabled());
    world.Step(0.2);
    EXPECT_FALSE(gm->canvasHUD->IsEnabled());
    world.Step(2.8);
    EXPECT_EQ(gm->eventFail->GetInvokeCount(), fails);
    world.Step(0.2);
    EXPECT_EQ(gm->eventFail->GetInvokeCount(), fails + 1);
}

}  // namespace
}  // namespace sky::game
