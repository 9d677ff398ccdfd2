/*
 * Checks how a traffic manager becomes the current instance and finds the player, and how its
 * distance settings are validated on loading. The validation tests hand a fragment of JSON fields
 * to ConfigError and look at the error text it gives back, where an empty text means the component
 * loaded. Fields left out of the fragment keep their defaults, which show up in the messages.
 */
#include "kits/vehicle/TrafficManager.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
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
    // The first manager still exists, yet the slot is empty: destroying the current instance does
    // not hand the role back to an older one.
    EXPECT_EQ(TrafficManager::Instance(), nullptr);
}

TEST(TrafficManagerTest, ABackwardOrNegativeSpawnRingInAFileIsRejected) {
    sky::test::TestWorld world;
    // Equal ends are a valid ring, so 30..30 loads while 50..30 does not.
    EXPECT_EQ(sky::test::ConfigError("TrafficManager", R"("minSpawnDistance": 30, "maxSpawnDistance": 30)"), "");
    EXPECT_EQ(sky::test::ConfigError("TrafficManager", R"("minSpawnDistance": 50, "maxSpawnDistance": 30)"),
              "Test.json: at /components/0/maxSpawnDistance: the spawn ring 50..30 is not 0 <= min <= max");
    EXPECT_NE(sky::test::ConfigError("TrafficManager", R"("minSpawnDistance": -1)").find("ring -1..120"),
              std::string::npos);
}

TEST(TrafficManagerTest, DummyDistancesInAFileMustLeaveTheFullOneWithinTheDummyOne) {
    sky::test::TestWorld world;
    // A field given alone is judged against the default of the other: a dummy distance of 60 fails
    // against a full distance of 75.
    const struct {
        const char* fields;
        const char* error;  // empty: loads
    } cases[] = {
        {R"("dummyDistance": 90, "fullDistance": 90)", ""},
        {R"("dummyDistance": 0, "fullDistance": 200)", ""},  // never a dummy: the other is unused
        {R"("dummyDistance": 60)",
         "Test.json: at /components/0/fullDistance: 75 is not 0 to dummyDistance (60)"},
        {R"("fullDistance": -1)",
         "Test.json: at /components/0/fullDistance: -1 is not 0 to dummyDistance (90)"},
        {R"("dummyDistance": -5)",
         "Test.json: at /components/0/dummyDistance: -5 is below 0 (0 keeps all traffic full)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sky::test::ConfigError("TrafficManager", c.fields), c.error) << c.fields;
}

}  // namespace
}  // namespace sky::vehicle
