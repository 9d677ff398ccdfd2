/*
 * Follows a reward vehicle from a giver's trigger to the grant. Enter picks a vehicle kind and
 * hands a collider to OnTriggerEnter, which stores a key, fills isCar, isBike and index1 on the
 * GameManager and, for the hero's collider, raises eventRewardVehicle. RewardAfterAd then reads
 * that pending state together with the stored key, hides a display copy and shows the matching
 * hero vehicle. The tests call it directly, so no video plays here. Enter has to come before
 * RewardAfterAd, because the manager and the Store carry the reward between the two calls.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/events/GameEvent.h"
#include "engine/store/Store.h"
#include "game/core/GameManager.h"
#include "game/core/RewardVehicleGiver.h"
#include "support/ContentFolder.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The small play scene with three display copies of each kind, the hero's vehicles 1-3 beside
/// the one the scene has, one giver and a pedestrian.
class RewardVehicleGiverTest : public ::testing::Test {
protected:
    RewardVehicleGiverTest() {
        content.AddDataScene("SmallGame");
        EXPECT_TRUE(world.LoadScene("SmallGame"));
        world.Frames(2);
        gm = GameManager::Ins.Get();
        gm->eventRewardVehicle = world.Rt().GetAssets().Load<GameEvent>("EventRewardVehicle");
        // The two kinds of list are offset by one. Display copies sit at indexes 0 to 2, while the
        // scene's own vehicle holds index 0 of playerCars and playerBikes, so HeroCar1 to HeroCar3
        // land at 1 to 3.
        for (int i = 0; i < 3; ++i) {
            gm->RewardCars.emplace_back(&world.Make("RewardCar" + std::to_string(i)));
            gm->RewardBikes.emplace_back(&world.Make("RewardBike" + std::to_string(i)));
            GameObject& car = world.Make("HeroCar" + std::to_string(i + 1));
            // Hero vehicles start hidden, so finding one active later proves that a grant showed
            // it.
            car.SetActive(false);
            gm->playerCars.emplace_back(&car);
            GameObject& bike = world.Make("HeroBike" + std::to_string(i + 1));
            bike.SetActive(false);
            gm->playerBikes.emplace_back(&bike);
        }
        giver = &world.Make("Giver").AddComponent<RewardVehicleGiver>();
        hero = gm->playerGangster->GetComponentInChildren<Collider>();
        GameObject& walker = world.Make("Pedestrian");
        walker.SetTag("Civilian");
        pedestrian = &walker.AddComponent<BoxCollider>();
    }
    // One giver plays all six kinds, so the kind must be set before the trigger call.
    // OnTriggerEnter is called directly and needs no physics step or overlap.
    void Enter(Vehicle kind, Collider& who) {
        giver->CurrentVehicle = kind;
        giver->OnTriggerEnter(who);
    }
    // Declared before world, which takes its path: members are built in this order and destroyed
    // in reverse, so the folder outlasts the world that reads it.
    test::ContentFolder content = test::ContentFolder::CopyOfGame();
    test::TestWorld world{content.Path()};
    GameManager* gm = nullptr;
    RewardVehicleGiver* giver = nullptr;
    Collider* hero = nullptr;
    Collider* pedestrian = nullptr;
};

TEST_F(RewardVehicleGiverTest, EachGiverStoresItsKeyAndGrantsItsOwnVehicle) {
    struct Case {
        Vehicle kind;
        const char* key;
        int value;
        bool car;
        // The pending index: the stored value for a bike, the stored value plus 10 for a car. Car4
        // stores 2 and therefore gives 12.
        int index1;
    };
    const Case cases[] = {{Vehicle::bike3, "PlayerBikeId3", 1, false, 1}, {Vehicle::bike4, "PlayerBikeId4", 2, false, 2},
                          {Vehicle::bike5, "PlayerBikeId5", 3, false, 3}, {Vehicle::car3, "PlayerCarId3", 1, true, 11},
                          {Vehicle::car4, "PlayerCarId4", 2, true, 12},   {Vehicle::car5, "PlayerCarId5", 3, true, 13}};
    ASSERT_NE(hero, nullptr);
    for (const Case& c : cases) {
        // The event's count grows across all six cases, so the expected value is taken relative to
        // the start of this one.
        const int offers = gm->eventRewardVehicle->GetInvokeCount();
        Enter(c.kind, *hero);
        EXPECT_EQ(gm->eventRewardVehicle->GetInvokeCount(), offers + 1) << c.key;
        EXPECT_EQ(Store::Get().GetInt(c.key), c.value);
        EXPECT_EQ(gm->isCar, c.car);
        EXPECT_EQ(gm->isBike, !c.car);
        EXPECT_EQ(gm->index1, c.index1);
        gm->RewardAfterAd();
        auto& copies = c.car ? gm->RewardCars : gm->RewardBikes;
        auto& own = c.car ? gm->playerCars : gm->playerBikes;
        // For car4 the value is 2, so display copy 1 disappears and hero car 2 appears.
        EXPECT_FALSE(copies[static_cast<size_t>(c.value - 1)]->IsActiveSelf()) << c.key;
        EXPECT_TRUE(own[static_cast<size_t>(c.value)]->IsActiveSelf()) << c.key;
        EXPECT_EQ(c.car ? gm->playerCarId : gm->playerBikeId, c.value);
        world.Step(0.6);
    }
}

TEST_F(RewardVehicleGiverTest, Car4HidesDisplayCopyOneAndSummonsHeroCarTwoBesideTheHero) {
    Enter(Vehicle::car4, *hero);
    gm->RewardAfterAd();
    EXPECT_FALSE(gm->RewardCars[1]->IsActiveSelf());
    EXPECT_TRUE(gm->RewardCars[0]->IsActiveSelf());
    EXPECT_TRUE(gm->RewardCars[2]->IsActiveSelf());
    const GameObject* point = GameObject::Find("Hero/CarPoint");
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(gm->playerCars[2]->IsActiveSelf());
    EXPECT_TRUE(test::Near(gm->playerCars[2]->GetTransform().GetPosition(), point->GetTransform().GetPosition()));
}

// The stored key and the pending fields are written whoever enters; just the offer event depends
// on the hero's collider.
TEST_F(RewardVehicleGiverTest, APedestrianSetsThePendingRewardButOpensNoOffer) {
    Enter(Vehicle::bike4, *pedestrian);
    EXPECT_EQ(gm->eventRewardVehicle->GetInvokeCount(), 0);
    EXPECT_EQ(Store::Get().GetInt("PlayerBikeId4"), 2);
    EXPECT_TRUE(gm->isBike);
    EXPECT_EQ(gm->index1, 2);
}

TEST_F(RewardVehicleGiverTest, TheLastGiverEnteredWins) {
    Enter(Vehicle::bike3, *hero);
    Enter(Vehicle::car5, *hero);
    // Car5 has replaced the pending bike with index1 13, which selects hero car 3. Bike3 would
    // have used hero bike 1 and display bike 0, so both must be unchanged.
    gm->RewardAfterAd();
    EXPECT_TRUE(gm->playerCars[3]->IsActiveSelf());
    EXPECT_FALSE(gm->playerBikes[1]->IsActiveSelf());
    EXPECT_TRUE(gm->RewardBikes[0]->IsActiveSelf());
}

TEST_F(RewardVehicleGiverTest, NothingIsGrantedWithoutAPendingRewardOrAMatchingStoredKey) {
    gm->RewardAfterAd();  // nothing pending
    gm->isCar = true;
    gm->index1 = 12;  // pending, but the car4 giver was never reached
    gm->RewardAfterAd();
    for (auto& copy : gm->RewardCars) EXPECT_TRUE(copy->IsActiveSelf());
    // Starts at 1 because index 0 is the scene's own car, which is no part of the reward.
    for (size_t i = 1; i < gm->playerCars.size(); ++i) EXPECT_FALSE(gm->playerCars[i]->IsActiveSelf());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(RewardVehicleGiverTest, WithoutAnAdsManagerTheWatchButtonIsReportedAndGrantsNothing) {
    Enter(Vehicle::car3, *hero);
    gm->RewardVehicle();
    // Gives a delayed grant a second to show itself before the checks.
    world.Step(1);
    EXPECT_TRUE(Log::Contains("no ads manager"));
    EXPECT_TRUE(gm->RewardCars[0]->IsActiveSelf());
    EXPECT_TRUE(gm->isCar) << "the pending reward stays";
}

}  // namespace
}  // namespace sky::game
