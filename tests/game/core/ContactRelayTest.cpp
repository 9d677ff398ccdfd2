#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/CollisionEventHandler.h"
#include "game/core/TriggerEventHandler.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A body that flies through (or into) a box at the origin.
GameObject& Flyer(test::TestWorld& world, const char* tag, float speed, float lane = 0) {
    GameObject& go = world.Make(tag);
    go.SetTag(tag);
    go.GetTransform().SetPosition({-5, 0, lane});
    go.AddComponent<SphereCollider>().radius = 0.5f;
    auto& body = go.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({speed, 0, 0});
    return go;
}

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
    Flyer(world, "Enemy", 10);
    world.Step(1.2);
    EXPECT_EQ(enter + stay + exit, 0);
    Flyer(world, "Player", 10);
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
    Flyer(world, "Player", 5, -2);
    world.Step(1.5);
    EXPECT_EQ(enter, 0);
    Flyer(world, "Vehicle", 5, 2);
    world.Step(1.5);
    EXPECT_EQ(enter, 1);
}

}  // namespace
}  // namespace sky::game
