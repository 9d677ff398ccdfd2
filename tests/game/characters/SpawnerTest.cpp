/*
 * Checks when a Spawner drops copies of its template, how it moves between drops, and that it does
 * nothing without a template. MakeSpawner returns before any frame has run, so tests can still
 * change fields ahead of the first update. Copies are counted by name among the scene's root
 * objects.
 */
#include "game/characters/Spawner.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A spawner of a one-object template "Crate" from its own content folder.
class SpawnerTest : public ::testing::Test {
protected:
    Spawner& MakeSpawner(bool onStart, float move, float turn) {
        GameObject& go = world.Make("Spawner");
        // Kept inactive while the fields are set, so the spawner does not wake with its defaults.
        go.SetActive(false);
        auto& s = go.AddComponent<Spawner>();
        s.prefabToSpawn = world.Rt().GetAssets().Load<Template>("Crate");
        s.spawnOnStart = onStart;
        s.moveAmount = move;
        s.turnAmount = turn;
        go.SetActive(true);
        return s;
    }

    std::vector<GameObject*> Crates() const { return world.RootsNamed("Crate"); }

    // Must come before the world, which takes its path.
    sky::test::ContentFolder content{{"templates/Crate.json", R"({"name": "Crate"})"}};
    sky::test::TestWorld world{content.Path()};
};

TEST_F(SpawnerTest, CopiesAppearAtStartAndThenEverySpawnFrequency) {
    MakeSpawner(true, 0, 0);
    std::vector<double> times;
    size_t seen = 0;
    // Notes the game time whenever the count of crates grows. The default interval is left in
    // place, giving drops at 0, 6 and 12 seconds; stopping at 12.5 leaves out the next one. The
    // tolerance of 0.02 covers one frame.
    while (Time::GameTime() < 12.5) {
        world.Frames(1);
        if (Crates().size() > seen) times.push_back(Time::GameTime());
        seen = Crates().size();
    }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0, 0.02);
    EXPECT_NEAR(times[1], 6, 0.02);
    EXPECT_NEAR(times[2], 12, 0.02);
}

TEST_F(SpawnerTest, ItStepsAndTurnsEveryFrameSoItCirclesAndDropsCopiesUnrotated) {
    Spawner& s = MakeSpawner(false, 5, 5);
    s.spawnFrequency = 0.5f;
    world.Frames(72);  // 72 turns of 5 degrees: once round
    const Transform& t = s.GetTransform();
    EXPECT_LE(glm::length(t.GetPosition()), 0.5f);
    world.Frames(18);  // a quarter more
    // Steps of 5 with turns of 5 degrees trace a polygon of radius 5 / (2 sin 2.5°), about 57.3. A
    // quarter of the way round, the spawner is a chord of radius times √2 from its start, about
    // 81.
    EXPECT_NEAR(glm::length(t.GetPosition()), 5 / (2 * std::sin(glm::radians(2.5f))) * std::sqrt(2.f), 1.5f);
    ASSERT_FALSE(Crates().empty());
    for (const GameObject* crate : Crates())
        EXPECT_EQ(crate->GetTransform().GetRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(SpawnerTest, WithoutATemplateNothingIsCreated) {
    Spawner& s = MakeSpawner(true, 0, 0);
    // Cleared before the first frame, so the drop at start, the timed one at 6 seconds and the
    // direct call below all meet the missing template.
    s.prefabToSpawn = nullptr;
    world.Step(7);
    s.Spawn();
    EXPECT_TRUE(Crates().empty());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky::game
