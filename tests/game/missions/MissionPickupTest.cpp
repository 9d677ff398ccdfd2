/*
 * Sends tagged objects flying through a pickup while a mission with a goal of five is active.
 * Contact from a Human leaves the pickup in place, and two Players arriving together give one
 * collection, one count on the mission and a destroyed pickup. The mission is made active through
 * the manager first, by showing its call and accepting it.
 */
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "game/missions/MissionManager.h"
#include "game/missions/MissionPickup.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(MissionPickupTest, TheCollectorWalkingInCountsOnceAndThePickupGoes) {
    test::TestWorld world;
    Mission mission;
    mission.missionGoal.requiredAmount = 5;
    GameObject& managerObject = world.Make("MissionManager");
    // The object stays inactive until missionData is filled, so the manager's start-up finds the
    // mission in its list.
    managerObject.SetActive(false);
    MissionManager& manager = managerObject.AddComponent<MissionManager>();
    manager.missionData.emplace_back().mission = &mission;
    managerObject.SetActive(true);
    world.Frames(1);  // past Start, which resets the missions
    manager.ShowPhoneCalling(&mission);
    manager.AcceptMission();
    ASSERT_TRUE(mission.isActive);

    GameObject& pickup = world.Make("Pickup");
    pickup.SetActive(false);
    pickup.AddComponent<SphereCollider>().isTrigger = true;
    MissionPickup& item = pickup.AddComponent<MissionPickup>();
    int collected = 0;
    item.onCollect.AddListener([&] { ++collected; });
    pickup.SetActive(true);
    Ref<GameObject> pickupRef(pickup);

    // At 10 units a second from x = -5, 1.2 seconds ends near x = 7, past the pickup at the
    // origin.
    auto fly = [](const char* tag, float lane) { sky::test::MakeFlyer(tag, {-5, 0, lane}, {10, 0, 0}); };
    fly("Human", 0);
    world.Step(1.2);
    EXPECT_EQ(collected, 0);
    EXPECT_TRUE(pickupRef);

    fly("Player", -0.7f);
    fly("Player", 0.7f);  // a second collector in the same frame finds it taken
    world.Step(1.2);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(mission.missionGoal.currentAmount, 1);
    EXPECT_FALSE(pickupRef);
}

}  // namespace
}  // namespace sky::game
