#include "kits/vehicle/TrafficManager.h"

#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/core/Transform.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

TEST(TrafficManagerTest, TheLatestManagerIsTheInstanceAndFindsThePlayerByTag) {
    sky::test::TestWorld world;
    GameObject& hero = world.Make("Hero");
    hero.SetTag("Player");
    auto& first = world.Make("First").AddComponent<TrafficManager>();
    EXPECT_EQ(TrafficManager::Instance(), &first);
    auto& second = world.Make("Second").AddComponent<TrafficManager>();
    EXPECT_EQ(TrafficManager::Instance(), &second);
    world.Frames(1);
    EXPECT_EQ(second.player.Get(), &hero.GetTransform());
    Destroy(&second.GetGameObject());
    world.Frames(1);
    EXPECT_EQ(TrafficManager::Instance(), nullptr);
}

TEST(TrafficManagerTest, ABackwardSpawnRingIsReportedOnceAndClosed) {
    sky::test::TestWorld world;
    GameObject& go = world.Make("Traffic");
    go.SetActive(false);
    auto& traffic = go.AddComponent<TrafficManager>();
    traffic.minSpawnDistance = 50;
    traffic.maxSpawnDistance = 30;
    go.SetActive(true);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("Traffic: TrafficManager spawn ring 50..30"));
    EXPECT_EQ(traffic.minSpawnDistance, 50);
    EXPECT_EQ(traffic.maxSpawnDistance, 50);
}

}  // namespace
}  // namespace sky::vehicle
