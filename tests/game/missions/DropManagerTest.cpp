/*
 * Calls the drop component's trigger handler directly with colliders tagged as car or garage, so
 * no physics contact is needed. The handler's effects are read from the delivery objects, the goal
 * HUD and the static state of the game manager. The garage leads to a win with a delayed payment,
 * while the car leads to an offer that later gives way to a cutscene. The fixture runs one frame
 * after building the scene, before any trigger is sent.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalValue.h"
#include "game/missions/DropManager.h"
#include "game/missions/MissionManager.h"
#include "game/missions/missionCarCollectionManager.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A game manager, a mission manager with its goal HUD, the delivery objects and colliders
/// tagged as the mission car and the garage.
class DropManagerTest : public ::testing::Test {
protected:
    DropManagerTest() {
        world.Make("GameManager").AddComponent<GameManager>();
        hudWin = &world.Make("HudWin");
        world.Make("Missions").AddComponent<MissionManager>().hudWin = hudWin;
        cutscene = &Hidden("Cutscene");
        offer = &Hidden("Offer");
        carSit = &world.Make("CarSit");
        garage = &Hidden("Garage");
        auto& m = world.Make("Delivery").AddComponent<missionCarCollectionManager>();
        m.cinematicObject = cutscene;
        m.OfferMissionCanvas = offer;
        m.CarSitobject = carSit;
        m.GaragePark = garage;
        carZone = &Tagged("CarZone", "MissionCar");
        garageZone = &Tagged("GarageZone", "Garage");
        world.Frames(1);
    }

    GameObject& Hidden(const char* name) {
        GameObject& go = world.Make(name);
        go.SetActive(false);
        return go;
    }
    Collider& Tagged(const char* name, const char* tag) {
        GameObject& go = world.Make(name);
        go.SetTag(tag);
        auto& c = go.AddComponent<BoxCollider>();
        c.isTrigger = true;
        return c;
    }
    // Both tags are filled in whatever the flags are, so a difference between two droppers comes
    // from IsPlayer and IsVehicle alone.
    DropManager& Drop(bool player, bool vehicle) {
        auto& d = world.Make("Dropper").AddComponent<DropManager>();
        d.IsPlayer = player;
        d.carTag = "MissionCar";
        d.IsVehicle = vehicle;
        d.garageTag = "Garage";
        return d;
    }
    // An offer is a swap of three objects: the offer window and the garage go on and the car
    // object goes off. A partial swap counts as no offer.
    [[nodiscard]] bool Offered() const {
        return offer->IsActiveSelf() && !carSit->IsActiveSelf() && garage->IsActiveSelf();
    }

    test::TestWorld world;
    GameObject* hudWin = nullptr;
    GameObject* cutscene = nullptr;
    GameObject* offer = nullptr;
    GameObject* carSit = nullptr;
    GameObject* garage = nullptr;
    Collider* carZone = nullptr;
    Collider* garageZone = nullptr;
};

TEST_F(DropManagerTest, TheGarageWinsAtOnceAndPaysOnceForAllOfTheVehiclesColliders) {
    DropManager& car = Drop(false, true);
    car.OnTriggerEnter(*garageZone);
    car.OnTriggerEnter(*garageZone);  // body and handle trigger both enter
    EXPECT_FALSE(hudWin->IsActiveSelf());
    EXPECT_TRUE(GameManager::levelUpInProgress);
    // The win is flagged at once but the score comes later: still 0 after 0.95 s, paid by 1.05 s.
    world.Step(0.95);
    EXPECT_EQ(GameManager::levelScore, 0);
    world.Step(0.1);
    EXPECT_GE(GameManager::levelScore, 530);
    // Crediting the same score to the balance twice would break this equality.
    EXPECT_EQ(GlobalValue::GetCurrentAmount(), GameManager::levelScore);
    EXPECT_FALSE(Offered());
}

TEST_F(DropManagerTest, ReachingTheCarOffersTheMissionThenItsCutsceneThreeSecondsLater) {
    DropManager& hero = Drop(true, false);
    hero.OnTriggerEnter(*carZone);
    EXPECT_TRUE(Offered());
    EXPECT_FALSE(cutscene->IsActiveSelf());
    // 2.95 s and then 0.1 s more put the check on either side of the three second delay.
    world.Step(2.95);
    EXPECT_TRUE(offer->IsActiveSelf());
    world.Step(0.1);
    EXPECT_FALSE(offer->IsActiveSelf());
    EXPECT_TRUE(cutscene->IsActiveSelf());
    EXPECT_TRUE(garage->IsActiveSelf());
    EXPECT_FALSE(GameManager::levelUpInProgress);
}

TEST_F(DropManagerTest, EachFlagAnswersOnlyItsOwnTag) {
    struct Case {
        bool player, vehicle;
        bool garageWins, carOffers;
    };
    // Columns are player, vehicle, then whether the garage wins and whether the car offers. With
    // {true, false} the garage zone does nothing and the car zone opens the offer.
    const Case cases[] = {{true, true, true, true},
                          {true, false, false, true},
                          {false, true, true, false},
                          {false, false, false, false}};
    for (const Case& c : cases) {
        // These flags and objects are shared by the rows. Without the reset, the win of the first
        // row would still be set when the second expects none.
        GameManager::levelUpInProgress = false;
        offer->SetActive(false);
        carSit->SetActive(true);
        garage->SetActive(false);
        DropManager& d = Drop(c.player, c.vehicle);
        d.OnTriggerEnter(*garageZone);
        EXPECT_EQ(GameManager::levelUpInProgress, c.garageWins) << c.player << c.vehicle;
        EXPECT_FALSE(offer->IsActiveSelf());
        d.OnTriggerEnter(*carZone);
        EXPECT_EQ(Offered(), c.carOffers) << c.player << c.vehicle;
    }
}

TEST_F(DropManagerTest, MissingDeliveryObjectsAreReportedNotFollowed) {
    sky::Destroy(&missionCarCollectionManager::ins->GetGameObject());
    world.Frames(1);
    Drop(true, false).OnTriggerEnter(*carZone);
    // Waits past the three second delay, so a cutscene started late would be caught as well.
    world.Step(3.1);
    EXPECT_TRUE(Log::Contains("no missionCarCollectionManager"));
    EXPECT_FALSE(offer->IsActiveSelf());
    EXPECT_FALSE(cutscene->IsActiveSelf());
}

}  // namespace
}  // namespace sky::game
