/*
 * Drives the mission manager through its whole cycle: a pause, the ringing phone, the answer, the
 * offer, an optional cutscene, the kills, the win and the closing that picks the next mission.
 * Most tests use a small scene built by the fixture and call the manager's methods as the buttons
 * would. Progress is read from the widgets, the events, the captured log and two stored values,
 * "MissionIndex" and "RandomMission". Stored values must be set before the manager is built, since
 * it picks its first mission then. The last test loads the real Game scene and checks its content.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalValue.h"
#include "game/missions/CutsceneCameraHandler.h"
#include "game/missions/MissionManager.h"
#include "kits/vehicle/TrafficManager.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A hand-built play scene: the manager's widgets, cameras, a GameManager, the traffic manager
/// and `count` missions ("M0".. with a goal of 3), mission 1 with a 2 s cutscene over Site.
class MissionManagerTest : public ::testing::Test {
protected:
    // Creates the scene and returns the running manager. The tweak is applied after the defaults
    // and the mission list are in place but before the manager is switched on, so its first start
    // already sees the changed values. It may be called again in one test, provided the old
    // manager is destroyed and the mission list cleared first.
    MissionManager& Build(int count, const std::function<void(MissionManager&)>& tweak = {}) {
        phone = &world.Make("Phone");
        offer = &world.Make("Offer");
        hud = &world.Make("Hud");
        for (GameObject* go : {phone, offer, hud})
            go->SetActive(false);
        auto text = [this](const char* name) { return &world.Make(name).AddComponent<Text>(); };
        phoneTitle = text("PhoneTitle");
        title = text("Title");
        description = text("Description");
        current = text("Current");
        required = text("Required");
        icon = &world.Make("Icon").AddComponent<Image>();

        // This camera is not handed to the manager, which has to find it by itself.
        mainCam = &world.Make("MainCam");
        mainCam->SetTag("MainCamera");
        mainCam->AddComponent<Camera>();
        cutCam = &world.Make("CutCam");
        cutCam->SetActive(false);
        cutCam->AddComponent<Camera>();

        GameObject& gmObject = world.Make("GameManager");
        // Kept inactive until the success event is assigned, so the component does not wake
        // without it.
        gmObject.SetActive(false);
        gameManager = &gmObject.AddComponent<GameManager>();
        gameManager->eventSuccess = &success;
        gmObject.SetActive(true);
        traffic = &world.Make("Traffic").AddComponent<vehicle::TrafficManager>();

        GameObject& go = world.Make("MissionManager");
        // An active object would start the manager at once, with no widgets and an empty mission
        // list.
        go.SetActive(false);
        MissionManager& mm = go.AddComponent<MissionManager>();
        mm.minMaxTimeMissionOffer = {2, 4};
        mm.missionOfferWin = offer;
        mm.hudWin = hud;
        mm.phonePopUp = phone;
        mm.txtPhoneTitle = phoneTitle;
        mm.txtTitle = title;
        mm.txtDescription = description;
        mm.txtCurrentHud = current;
        mm.txtRequiredHud = required;
        mm.imgIcon = icon;
        mm.cutSceneCam = cutCam;
        mm.eventCutSceneStart = &cutStart;
        mm.eventCutSceneEnd = &cutEnd;
        for (int i = 0; i < 6; ++i)
            mm.charIcons.emplace_back(sprites[static_cast<size_t>(i)].get());
        for (int i = 0; i < count; ++i) {
            auto& m = missions.emplace_back(std::make_unique<Mission>());
            m->title = "M" + std::to_string(i);
            m->description = "Do task " + std::to_string(i);
            // Six callers repeat over the list, and mission 0 has caller 0, which the phone test
            // matches with the first sprite.
            m->callingIcon = static_cast<CallingIcon>(i % 6);
            m->missionGoal.requiredAmount = 3;
            MissionData& entry = mm.missionData.emplace_back();
            entry.mission = m.get();
            // Mission 1 alone gets the content with a camera rig and the cutscene flag. The others
            // start as soon as they are accepted.
            entry.missionObject = Tpl(i == 1 ? "Site" : "Bare");
            entry.hasCutScene = i == 1;
            entry.cutSceneTimeOut = 2;
            entry.onMissionStart.AddListener([this] { ++started; });
            entry.onMissionEnd.AddListener([this] { ++ended; });
        }
        if (tweak) tweak(mm);
        go.SetActive(true);
        manager = &mm;
        return mm;
    }

    Template* Tpl(const char* name) { return world.Rt().GetAssets().Load<Template>(name); }
    Store& Stored() { return world.Rt().GetStore(); }

    /// Runs frame by frame until the phone rings; the game time it rang at, or -1.
    double UntilRing(double limit = 30) {
        // The limit is game time, so a phone that never rings ends the loop instead of hanging the
        // test. Callers check for -1.
        const double end = Time::GameTime() + limit;
        while (!phone->IsActiveSelf() && Time::GameTime() < end)
            world.Frames(1);
        return phone->IsActiveSelf() ? Time::GameTime() : -1;
    }

    /// Call, answer, accept.
    void Accept() {
        // A failed assertion returns from this helper only, and the calling test carries on.
        ASSERT_GE(UntilRing(), 0);
        manager->AcceptCall();
        manager->AcceptMission();
    }

    /// The two mission contents the tests use: one holding an inactive virtual camera rig, one empty.
    test::ContentFolder content{{"templates/Site.json", R"({"name": "Site", "children": [
        {"name": "Rig", "active": false, "components": [{"type": "VirtualCamera"}]}, {"name": "Spot"}]})"},
                                {"templates/Bare.json", R"({"name": "Bare"})"}};
    // Members are built in the order they are declared, so the content folder has to stand above
    // the world that takes its path.
    test::TestWorld world{content.Path()};
    std::vector<std::unique_ptr<Sprite>> sprites = [] {
        std::vector<std::unique_ptr<Sprite>> v;
        for (int i = 0; i < 6; ++i)
            v.push_back(std::make_unique<Sprite>());
        return v;
    }();
    std::vector<std::unique_ptr<Mission>> missions;
    GameEvent success, cutStart, cutEnd;
    GameObject *phone = nullptr, *offer = nullptr, *hud = nullptr, *mainCam = nullptr, *cutCam = nullptr;
    Text *phoneTitle = nullptr, *title = nullptr, *description = nullptr, *current = nullptr,
         *required = nullptr;
    Image* icon = nullptr;
    GameManager* gameManager = nullptr;
    vehicle::TrafficManager* traffic = nullptr;
    MissionManager* manager = nullptr;
    int started = 0;
    int ended = 0;
};

TEST_F(MissionManagerTest, TheFirstManagerStaysAndALaterOneRemovesItself) {
    MissionManager& first = Build(5);
    GameObject& second = world.Make("Second");
    second.AddComponent<MissionManager>();
    // The reference turns empty once its object is destroyed, which makes it possible to ask after
    // the object is gone.
    Ref<GameObject> secondRef(second);
    world.Frames(1);
    EXPECT_EQ(MissionManager::Ins.Get(), &first);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(first._mainCam.Get(), mainCam);

    // With the first manager destroyed the place is free again, and the next one made takes it
    // instead of removing itself.
    sky::Destroy(&first.GetGameObject());
    world.Frames(1);
    MissionManager& third = world.Make("Third").AddComponent<MissionManager>();
    EXPECT_EQ(MissionManager::Ins.Get(), &third);
}

TEST_F(MissionManagerTest, StartResetsEveryMissionOfTheList) {
    // Leaves the missions as an earlier play could have: active and with two kills counted. The
    // start must clear both but keep the completed mark.
    Build(2, [](MissionManager& mm) {
        for (MissionData& e : mm.missionData) {
            e.mission->isActive = true;
            e.mission->missionGoal.currentAmount = 2;
            e.mission->isCompleted = true;
        }
    });
    world.Frames(1);
    for (auto& m : missions) {
        EXPECT_FALSE(m->isActive);
        EXPECT_EQ(m->missionGoal.currentAmount, 0);
        EXPECT_TRUE(m->isCompleted);  // kept for the run
    }
}

TEST_F(MissionManagerTest, ThePhoneRingsWithinThePauseAndShowsTheCaller) {
    // A range, a fixed pause and no pause at all. For {0, 0} the phone has to ring within a single
    // frame.
    const glm::vec2 pauses[] = {{2, 4}, {3, 3}, {0, 0}};
    MissionManager& mm = Build(5);  // the first pause, 2..4, is drawn at creation
    double from = Time::GameTime();
    for (size_t i = 0; i < std::size(pauses); ++i) {
        const glm::vec2 pause = pauses[i];
        SCOPED_TRACE(testing::Message() << pause.x << ".." << pause.y);
        // The first pause is already running from Build. Later rows set a new range and close the
        // offer, which draws a new pause from it.
        if (i > 0) {
            mm.minMaxTimeMissionOffer = pause;
            mm.CloseMissionOfferWindow();
            from = Time::GameTime();
        }
        const double rang = UntilRing() - from;
        EXPECT_GE(rang, pause.x - 1e-6);
        // The phone is looked at once per frame, so a ring drawn at 4 s may be seen up to 1/60 s
        // later.
        EXPECT_LE(rang, pause.y + 1.0 / 60 + 1e-6);
        EXPECT_EQ(mm._offeredMission.Get(), missions[0].get());
        EXPECT_EQ(phoneTitle->text, "M0");
        EXPECT_EQ(icon->sprite.Get(), sprites[0].get());
    }
}

TEST_F(MissionManagerTest, AnsweringOpensTheOfferAndClearsTheStreet) {
    MissionManager& mm = Build(5);
    ASSERT_GE(UntilRing(), 0);
    GameObject& enemy = world.Make("Enemy");
    enemy.SetTag("Enemy");
    GameObject& walker = world.Make("Walker");
    // The walker has no tag and must survive. It shows that answering removes enemies and not
    // whatever stands in the street.
    Ref<GameObject> enemyRef(enemy), walkerRef(walker);
    // Set to true first, so that the check below proves the answer switched it off.
    GameManager::enemySpawning = true;

    mm.AcceptCall();
    EXPECT_FALSE(phone->IsActiveSelf());
    EXPECT_TRUE(offer->IsActiveSelf());
    EXPECT_EQ(title->text, "M0");
    EXPECT_EQ(description->text, "Do task 0");
    EXPECT_FALSE(GameManager::enemySpawning);
    world.Frames(1);
    EXPECT_FALSE(enemyRef);
    EXPECT_TRUE(walkerRef);
}

TEST_F(MissionManagerTest, DecliningOffersTheSameMissionAgainAfterANewPause) {
    MissionManager& mm = Build(5);
    ASSERT_GE(UntilRing(), 0);
    mm.CloseMissionOfferWindow();
    EXPECT_FALSE(phone->IsActiveSelf());
    // Declining clears the offered mission at once. It is offered again only when the phone rings
    // next.
    EXPECT_FALSE(mm._offeredMission);
    const double declined = Time::GameTime();
    const double rang = UntilRing();
    EXPECT_GE(rang - declined, 2 - 1e-6);
    EXPECT_LE(rang - declined, 4 + 1.0 / 60 + 1e-6);
    EXPECT_EQ(mm._offeredMission.Get(), missions[0].get());
}

TEST_F(MissionManagerTest, AcceptingWithoutCutsceneCreatesTheContentAndStartsAtOnce) {
    MissionManager& mm = Build(5);
    Accept();
    ASSERT_TRUE(mm._activeLevelObj);
    EXPECT_EQ(mm._activeLevelObj->GetName(), "Bare");
    EXPECT_FALSE(offer->IsActiveSelf());
    EXPECT_EQ(current->text, "00");
    EXPECT_EQ(required->text, "03");
    EXPECT_TRUE(missions[0]->isActive);
    EXPECT_EQ(mm.GetActiveMission().mission.Get(), missions[0].get());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(cutStart.GetInvokeCount(), 0);

    // Counts the transforms of inactive objects too, so a second copy of the content would show
    // even if it were switched off.
    const size_t objects = GameObject::FindObjectsOfType<Transform>(true).size();
    mm.AcceptMission();  // a second press creates nothing more
    EXPECT_EQ(GameObject::FindObjectsOfType<Transform>(true).size(), objects);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(Log::Contains("a mission is already running"));
}

class MissionCounterTest : public MissionManagerTest,
                           public ::testing::WithParamInterface<std::pair<int, const char*>> {};

// The goal is changed before the start, so the counter is written from the new amount: 1 is padded
// to "01" while 100 keeps its three digits.
TEST_P(MissionCounterTest, CountersShowAtLeastTwoDigits) {
    Build(1, [](MissionManager& mm) {
        mm.missionData[0].mission->missionGoal.requiredAmount = GetParam().first;
    });
    Accept();
    EXPECT_EQ(required->text, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Amounts, MissionCounterTest,
                         ::testing::Values(std::pair{1, "01"}, std::pair{3, "03"}, std::pair{12, "12"},
                                           std::pair{100, "100"}));

TEST_F(MissionManagerTest, TheLastKillWinsTheLevelAndLaterKillsCountAgainstStreetEnemies) {
    MissionManager& mm = Build(5);
    Accept();
    // Switched on by hand, so that the check after the third kill can see the manager hide it.
    hud->SetActive(true);
    for (const char* shown : {"01", "02"}) {
        mm.EnemyKilled();
        EXPECT_EQ(current->text, shown);
        EXPECT_TRUE(Log::Contains(shown));
    }
    EXPECT_FALSE(GameManager::levelUpInProgress);
    mm.EnemyKilled();
    EXPECT_EQ(current->text, "03");
    EXPECT_FALSE(missions[0]->isActive);
    EXPECT_FALSE(hud->IsActiveSelf());
    EXPECT_TRUE(GameManager::levelUpInProgress);

    // The goal is already reached, so this fourth kill leaves the mission at 3 and lowers the
    // street count from 4 to 3.
    traffic->currentEnemies = 4;
    mm.EnemyKilled();
    EXPECT_EQ(missions[0]->missionGoal.currentAmount, 3);
    EXPECT_EQ(traffic->currentEnemies, 3);

    // 2.9 s and then 0.2 s more put the checks on either side of the 3 s at which the success
    // event is raised.
    world.Step(2.9);
    EXPECT_EQ(success.GetInvokeCount(), 0);
    world.Step(0.2);
    EXPECT_EQ(success.GetInvokeCount(), 1);  // LevelUp(2): the success screen 3 s after the goal
}

TEST_F(MissionManagerTest, TheReachedGoalStaysOnTheCounterForAMomentWhenConfigured) {
    MissionManager& mm = Build(1, [](MissionManager& m) { m.goalShownFor = 1.5f; });
    Accept();
    hud->SetActive(true);
    for (int i = 0; i < 3; ++i)
        mm.EnemyKilled();
    EXPECT_EQ(current->text, "03");
    // The level is won with the third kill. The delay holds back the hiding of the HUD, not the
    // win.
    EXPECT_TRUE(GameManager::levelUpInProgress);
    EXPECT_TRUE(hud->IsActiveSelf()) << "the player sees 03/03";
    // 1.4 s is just short of the configured 1.5 s and 1.6 s just past it.
    world.Step(1.4);
    EXPECT_TRUE(hud->IsActiveSelf());
    world.Step(0.2);
    EXPECT_FALSE(hud->IsActiveSelf());
}

TEST_F(MissionManagerTest, AGoalDelayThatIsNoTimeIsReportedAndHidesAtOnce) {
    // The value is reported while the manager starts, before any mission runs. From then on it
    // acts like no delay.
    MissionManager& mm = Build(1, [](MissionManager& m) { m.goalShownFor = -2; });
    EXPECT_TRUE(Log::Contains("goalShownFor -2"));
    Accept();
    hud->SetActive(true);
    for (int i = 0; i < 3; ++i)
        mm.EnemyKilled();
    EXPECT_FALSE(hud->IsActiveSelf());
}

TEST_F(MissionManagerTest, KillsWithoutARunningMissionLowerTheEnemyCountToZeroAtMost) {
    MissionManager& mm = Build(5);
    // Four kills' worth of room is not there: the count goes from 2 to 1 and 0, and the third kill
    // must not take it below zero.
    traffic->currentEnemies = 2;
    mm.EnemyKilled();
    ASSERT_GE(UntilRing(), 0);
    mm.AcceptCall();
    mm.EnemyKilled();  // offered but not accepted yet
    EXPECT_EQ(traffic->currentEnemies, 0);
    mm.EnemyKilled();
    EXPECT_EQ(traffic->currentEnemies, 0);
    EXPECT_EQ(missions[0]->missionGoal.currentAmount, 0);
}

TEST_F(MissionManagerTest, CutsceneHandsTheViewToTheMissionCameraForItsTimeout) {
    // Stored before Build, so the manager begins with mission 1, the one that has a cutscene.
    Stored().SetInt("MissionIndex", 1);
    MissionManager& mm = Build(5);
    Accept();
    EXPECT_EQ(cutStart.GetInvokeCount(), 1);
    EXPECT_FALSE(mainCam->IsActiveSelf());
    EXPECT_TRUE(cutCam->IsActiveSelf());
    // The rig is inactive in the content, so the manager has to look through inactive objects to
    // find its camera and then switch it on.
    ASSERT_TRUE(mm.cutSceneVirtualCam);
    GameObject& rig = mm.cutSceneVirtualCam->GetGameObject();
    EXPECT_EQ(rig.GetName(), "Rig");
    EXPECT_TRUE(rig.IsActiveInHierarchy());
    // The mission's start event waits for the end of the cutscene, while a mission without one
    // raises it on accepting.
    EXPECT_EQ(started, 0);

    // 1.9 s and 2.1 s lie on either side of the 2 s timeout, after which the two cameras trade
    // places again.
    world.Step(1.9);
    EXPECT_EQ(cutEnd.GetInvokeCount(), 0);
    world.Step(0.2);
    EXPECT_EQ(cutEnd.GetInvokeCount(), 1);
    EXPECT_TRUE(mainCam->IsActiveSelf());
    EXPECT_FALSE(cutCam->IsActiveSelf());
    EXPECT_FALSE(rig.IsActiveSelf());
    EXPECT_EQ(started, 1);
}

TEST_F(MissionManagerTest, CutsceneWithoutAVirtualCameraRunsWithTheRigAlone) {
    Stored().SetInt("MissionIndex", 1);
    // Mission 1 keeps its cutscene flag but gets content with no camera in it. The cutscene still
    // has to run its time and hand the view back.
    MissionManager& mm =
        Build(5, [this](MissionManager& m) { m.missionData[1].missionObject = Tpl("Bare"); });
    Accept();
    EXPECT_FALSE(mm.cutSceneVirtualCam);
    EXPECT_TRUE(cutCam->IsActiveSelf());
    world.Step(2.1);
    EXPECT_TRUE(mainCam->IsActiveSelf());
    EXPECT_FALSE(cutCam->IsActiveSelf());
    EXPECT_EQ(started, 1);
}

TEST_F(MissionManagerTest, AMissionWithoutContentStillRuns) {
    MissionManager& mm = Build(5, [](MissionManager& m) { m.missionData[0].missionObject = nullptr; });
    Accept();
    // No object is created, yet the kills still count and closing still moves the stored index
    // from 0 to 1.
    EXPECT_FALSE(mm._activeLevelObj);
    EXPECT_EQ(started, 1);
    for (int i = 0; i < 3; ++i)
        mm.EnemyKilled();
    EXPECT_TRUE(GameManager::levelUpInProgress);
    mm.MissionComplete();
    EXPECT_EQ(Stored().GetInt("MissionIndex"), 1);
}

// One row of the story table: what is stored before a mission is played and closed, and what must
// be stored and offered afterwards.
struct Closing {
    int stored;                // "MissionIndex" before
    int storedAfter;           // "MissionIndex" after closing
    int randomAfter;           // "RandomMission" after closing
    std::set<int> nextOffers;  // what the next call may offer
};

class MissionClosingTest : public MissionManagerTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(MissionClosingTest, ClosingAdvancesTheStoryAndTheLastSwitchesToRandomMissions) {
    const Closing& c = GetParam();
    Stored().SetInt("MissionIndex", c.stored);
    MissionManager& mm = Build(5, [](MissionManager& m) {
        for (MissionData& e : m.missionData)
            e.hasCutScene = false;
    });
    Accept();
    Mission& played = *missions[static_cast<size_t>(c.stored)];
    // A separate reference to the content. The manager drops its own on closing, and this one
    // shows a frame later that the object was really destroyed.
    Ref<GameObject> content = mm._activeLevelObj;
    for (int i = 0; i < 3; ++i)
        mm.EnemyKilled();

    mm.MissionComplete();
    EXPECT_EQ(ended, 1);
    // Closing marks the mission completed and sets its counter back to 0, so it can be offered
    // again as a random mission.
    EXPECT_TRUE(played.isCompleted);
    EXPECT_EQ(played.missionGoal.currentAmount, 0);
    EXPECT_FALSE(mm.HasActiveMission());
    EXPECT_FALSE(mm._offeredMission);
    EXPECT_FALSE(mm._activeLevelObj);
    world.Frames(1);
    EXPECT_FALSE(content);
    EXPECT_EQ(Stored().GetInt("MissionIndex"), c.storedAfter);
    EXPECT_EQ(Stored().GetInt("RandomMission", 0), c.randomAfter);
    // After the last story mission the next one is random, so the row gives a set of allowed
    // indices instead of one.
    EXPECT_TRUE(c.nextOffers.count(mm._currentMission)) << mm._currentMission;
    ASSERT_GE(UntilRing(), 0);
    EXPECT_EQ(mm._offeredMission.Get(), missions[static_cast<size_t>(mm._currentMission)].get());
}

// Closing 3 stores 4. Closing 4, the last of five, leaves 4 stored and sets "RandomMission" to 1,
// after which any mission but the first may come.
INSTANTIATE_TEST_SUITE_P(Story, MissionClosingTest,
                         ::testing::Values(Closing{0, 1, 0, {1}}, Closing{3, 4, 0, {4}},
                                           Closing{4, 4, 1, {1, 2, 3, 4}}));

TEST_F(MissionManagerTest, RandomMissionsNeverDrawTheFirstUnlessItIsTheOnlyOne) {
    struct Case {
        int count;
        std::set<int> drawn;
    };
    // With five missions the first is left out, with two only index 1 remains, and with one there
    // is nothing else to draw but 0.
    for (const Case& c : {Case{5, {1, 2, 3, 4}}, Case{2, {1}}, Case{1, {0}}}) {
        SCOPED_TRACE(c.count);
        Stored().SetInt("RandomMission", 1);
        // Build appends to this list, so leftovers from the row before would shift the indices.
        missions.clear();
        MissionManager& mm = Build(c.count);
        std::set<int> seen;
        // Enough draws that missing one of four equally likely missions is practically impossible.
        for (int i = 0; i < 200; ++i) {
            mm.UpdateMissionStats();
            seen.insert(mm._currentMission);
        }
        EXPECT_EQ(seen, c.drawn);
        ASSERT_GE(UntilRing(), 0);  // the one-mission list still gets its call
        EXPECT_TRUE(mm._offeredMission);
        // The old manager has to be gone before the next Build, or the new one would remove itself
        // as the second.
        sky::Destroy(&mm.GetGameObject());
        world.Frames(1);
    }
}

TEST_F(MissionManagerTest, AStoredIndexOutsideTheListOffersTheNearestStoryMission) {
    struct Case {
        int stored;
        int offered;
    };
    // The index is held to the range 0 to 4 of the five missions: 9 and 5 give 4, and -2 gives 0.
    for (const Case& c : {Case{9, 4}, Case{5, 4}, Case{-2, 0}}) {
        SCOPED_TRACE(c.stored);
        // Clears what the row before logged, so each row is checked against its own messages.
        Log::ClearCaptured();
        Stored().SetInt("MissionIndex", c.stored);
        missions.clear();
        MissionManager& mm = Build(5);
        EXPECT_EQ(mm._currentMission, c.offered);
        EXPECT_TRUE(
            Log::Contains("stored MissionIndex " + std::to_string(c.stored) + " is outside the 5 missions"));
        sky::Destroy(&mm.GetGameObject());
        world.Frames(1);
    }
}

TEST_F(MissionManagerTest, AStoredIndexPastTheListEndsTheStoryWhenItsMissionIsClosed) {
    Stored().SetInt("MissionIndex", 7);
    MissionManager& mm = Build(5, [](MissionManager& m) { m.missionData[4].hasCutScene = false; });
    Accept();
    EXPECT_EQ(mm._offeredMission.Get(), missions[4].get());
    for (int i = 0; i < 3; ++i)
        mm.EnemyKilled();
    mm.MissionComplete();
    // The stored 7 is played as mission 4, the last one, so closing it ends the story. The stored
    // index itself stays at 7.
    EXPECT_EQ(Stored().GetInt("RandomMission"), 1);
    EXPECT_EQ(Stored().GetInt("MissionIndex"), 7);
}

TEST_F(MissionManagerTest, AnOfferDuringAMissionIsDroppedUntilTheMissionIsClosed) {
    MissionManager& mm = Build(5);
    Accept();
    mm.minMaxTimeMissionOffer = {1, 1};
    // Starts a pause of exactly 1 s while a mission runs. Three seconds later the phone must still
    // be silent, because the offer was dropped.
    mm.InvokeMissions();
    world.Step(3);
    EXPECT_FALSE(phone->IsActiveSelf());
    for (int i = 0; i < 3; ++i)
        mm.EnemyKilled();
    world.Step(3);
    EXPECT_FALSE(phone->IsActiveSelf());  // won, not yet closed
    mm.MissionComplete();
    // Closing starts the next pause by itself, so the call comes 1 s from here and not from the
    // dropped offer.
    const double closed = Time::GameTime();
    EXPECT_NEAR(UntilRing() - closed, 1, 1.0 / 60 + 1e-6);
    EXPECT_EQ(mm._offeredMission.Get(), missions[1].get());
}

TEST_F(MissionManagerTest, StrayCallsWithNothingOfferedChangeNothing) {
    MissionManager& mm = Build(5);
    mm.AcceptCall();
    mm.AcceptMission();
    mm.MissionComplete();
    EXPECT_FALSE(offer->IsActiveSelf());
    EXPECT_FALSE(mm.HasActiveMission());
    // The key must not even be created. A stored index would mean that a mission nobody accepted
    // had been closed.
    EXPECT_FALSE(Stored().HasKey("MissionIndex"));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(MissionManagerTest, AnEmptyListNeverRings) {
    MissionManager& mm = Build(0);
    EXPECT_TRUE(Log::Contains("no missions to offer"));
    // -1 stands for no mission. The calls below must leave it so and not index into the empty
    // list.
    EXPECT_EQ(mm._currentMission, -1);
    world.Step(5);
    EXPECT_FALSE(phone->IsActiveSelf());
    mm.UpdateMissionStats();
    mm.MissionComplete();
    mm.EnemyKilled();
    EXPECT_EQ(mm._currentMission, -1);
}

TEST_F(MissionManagerTest, ABackwardPauseIsRejectedInAFileAndMadeInCodeRingsWithinIt) {
    EXPECT_EQ(test::ConfigError("MissionManager", R"("minMaxTimeMissionOffer": [3, 1])"),
              "Test.json: at /components/0/minMaxTimeMissionOffer: (3, 1) is not 0 <= x <= y");
    EXPECT_NE(test::ConfigError("MissionManager", R"("minMaxTimeMissionOffer": [-1, 1])"), "");
    // Set in code, the range skips the file check. The bounds below accept a ring between 1 s and
    // 3 s, whichever way round they were given.
    MissionManager& mm = Build(5, [](MissionManager& m) {
        m.minMaxTimeMissionOffer = {3, 1};
        // With no pictures at all the missing one is reported, and the phone rings with the right
        // mission all the same.
        m.charIcons.resize(0);
    });
    const double rang = UntilRing();
    EXPECT_GE(rang, 1 - 1e-6);
    EXPECT_LE(rang, 3 + 1.0 / 60 + 1e-6);
    EXPECT_TRUE(Log::Contains("no caller picture 0"));
    EXPECT_EQ(mm._offeredMission.Get(), missions[0].get());
}

/// The shipped Game scene's missions.
TEST(MissionContentTest, TheGameSceneOffersFiveMissionsWithTheirContent) {
    test::TestWorld world;
    ASSERT_TRUE(world.LoadScene("Game"));
    world.Frames(2);
    MissionManager* mm = MissionManager::Ins.Get();
    ASSERT_NE(mm, nullptr);
    ASSERT_EQ(mm->missionData.size(), 5u);
    EXPECT_EQ(mm->charIcons.size(), 6u);
    ASSERT_TRUE(mm->_mainCam);
    EXPECT_EQ(mm->_mainCam->GetName(), "HeroCamera");
    // Collects the goal types found, so the check after the loop can demand that both 0 and 1 are
    // in use.
    std::set<int> kinds;
    int cutscenes = 0;
    for (MissionData& entry : mm->missionData) {
        ASSERT_TRUE(entry.mission);
        ASSERT_TRUE(entry.missionObject);
        SCOPED_TRACE(entry.mission->GetName());
        EXPECT_FALSE(entry.mission->title.empty());
        EXPECT_FALSE(entry.mission->description.empty());
        kinds.insert(static_cast<int>(entry.mission->missionGoal.goalType));
        // Creates the content for real, which shows that each template can be built and lets its
        // components be searched.
        GameObject* site = entry.missionObject->Instantiate();
        ASSERT_NE(site, nullptr);
        if (entry.hasCutScene) {
            ++cutscenes;
            EXPECT_GT(entry.cutSceneTimeOut, 0);
            // The argument includes inactive objects in the search. The handler has to sit on the
            // same object as the virtual camera.
            auto* cam = site->GetComponentInChildren<cameras::VirtualCamera>(true);
            ASSERT_NE(cam, nullptr);
            EXPECT_NE(cam->GetComponent<CutsceneCameraHandler>(), nullptr);
        }
        sky::Destroy(site);
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1}));
    EXPECT_GE(cutscenes, 1);
    EXPECT_EQ(static_cast<int>(mm->missionData[0].mission->missionGoal.goalType),
              1);  // playable without enemies
    GameObject* contObject = world.Rt().GetActiveScene().FindByPath("Windows/SuccessWindow/BtnContinue");
    ASSERT_NE(contObject, nullptr);
    Button* cont = contObject->GetComponent<Button>();
    ASSERT_NE(cont, nullptr);
    // The continue button carries two bindings in a fixed order: NextLevel first, then
    // MissionComplete on this scene's manager. Without the second, a won mission would not be
    // closed by this button.
    ASSERT_EQ(cont->onClick.bindings.size(), 2u);
    EXPECT_EQ(cont->onClick.bindings[0].operation.operation->name, "NextLevel");
    EXPECT_EQ(cont->onClick.bindings[1].target.Get(), static_cast<Object*>(mm));
    EXPECT_EQ(cont->onClick.bindings[1].operation.operation->name, "MissionComplete");
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky::game
