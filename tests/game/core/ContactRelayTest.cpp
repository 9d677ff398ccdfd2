/*
 * Checks that the trigger and collision relays fire their events only for a body with the expected
 * tag. Each test sends a body with the wrong tag first and then one with the right tag, and counts
 * the listeners' calls.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/core/CollisionEventHandler.h"
#include "game/core/TriggerEventHandler.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

// Bodies fly along +X from x -5 through (or into) a box at the origin.
using sky::test::MakeFlyer;

TEST(ContactRelayTest, TriggerRelayPassesOnlyItsTag) {
    test::TestWorld world;
    GameObject& zone = world.Make("Zone");
    zone.SetActive(false);
    zone.AddComponent<BoxCollider>().isTrigger = true;
    auto& relay = zone.AddComponent<TriggerEventHandler>();
    zone.SetActive(true);
    int enter = 0, stay = 0, exit = 0;
    relay.Enter.AddListener([&] { ++enter; });
    relay.Stay.AddListener([&] { ++stay; });
    relay.Exit.AddListener([&] { ++exit; });
    MakeFlyer("Enemy", {-5, 0, 0}, {10, 0, 0});
    // At 10 units a second the body gets from x -5 to about x 7, right through the zone, so an
    // exit would be counted too.
    world.Step(1.2);
    EXPECT_EQ(enter + stay + exit, 0);
    MakeFlyer("Player", {-5, 0, 0}, {10, 0, 0});
    world.Step(1.2);
    EXPECT_EQ(enter, 1);
    EXPECT_GT(stay, 3);
    EXPECT_EQ(exit, 1);
}

TEST(ContactRelayTest, CollisionRelayReadsTheOtherBodysTag) {
    test::TestWorld world;
    GameObject& wall = world.Make("Wall");
    wall.SetActive(false);
    wall.AddComponent<BoxCollider>().size = {1, 10, 10};
    auto& relay = wall.AddComponent<CollisionEventHandler>();
    relay.tagToCompare = "Vehicle";
    wall.SetActive(true);
    int enter = 0;
    relay.Enter.AddListener([&] { ++enter; });
    // The bodies fly in separate lanes, z -2 and z 2, so the second one meets the wall and not the
    // first body.
    MakeFlyer("Player", {-5, 0, -2}, {5, 0, 0});
    world.Step(1.5);
    EXPECT_EQ(enter, 0);
    MakeFlyer("Vehicle", {-5, 0, 2}, {5, 0, 0});
    world.Step(1.5);
    EXPECT_EQ(enter, 1);
}

}  // namespace
}  // namespace sky::game
