/*
 * Runs enemy creation in a small world and checks when, where and how many enemies appear. The
 * fixture bakes a floor into the navmesh and puts the traffic manager, the creator and the enemy
 * step on one object. The tests then step the world and read the manager's currentEnemies and the
 * creator's enemyTimer. Attempts are held back until GameManager::enemySpawning is set, so a test
 * can finish its own set-up before the first one.
 */
#include "game/characters/StreetEnemyCreator.h"

#include <gtest/gtest.h>

#include <vector>

#include "EnemyTestKit.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameManager.h"
#include "kits/vehicle/TrafficCreator.h"
#include "kits/vehicle/TrafficManager.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The traffic object of the Game scene in small: manager, creator and the enemy step, the
/// creator standing at a player object at the origin of a floor of `floorSize`.
class StreetEnemyCreatorTest : public ::testing::Test {
protected:
    // The ground has to exist before Bake, since the navmesh is built from it. The spawning flag
    // goes off first, so nothing appears until a test turns it on.
    explicit StreetEnemyCreatorTest(float floorSize = 300) {
        GameManager::enemySpawning = false;
        sky::test::MakeGround(floorSize);
        EXPECT_TRUE(NavigationWorld::Get().Bake());
        player = &world.Make("Player");
        GameObject& go = world.Make("Traffic");
        traffic = &go.AddComponent<vehicle::TrafficManager>();
        traffic->player = &player->GetTransform();
        traffic->enemyPrefabs = {Robot()};
        creator = &go.AddComponent<vehicle::TrafficCreator>();
        step = &go.AddComponent<StreetEnemyCreator>();
    }
    // The flag is static and outlives the fixture, so it is cleared again for whatever test runs
    // next.
    ~StreetEnemyCreatorTest() override { GameManager::enemySpawning = false; }

    static Ref<Template> Robot() { return Runtime::Get().GetAssets().Load<Template>("EnemyRobot"); }
    static int CountEnemies() { return static_cast<int>(GameObject::FindGameObjectsWithTag("Enemy").size()); }

    /// Game times of the frames in which currentEnemies rose, over `seconds`.
    std::vector<double> CreationTimes(double seconds) {
        std::vector<double> times;
        const double end = Time::GameTime() + seconds;
        int count = traffic->currentEnemies;
        // The small slack keeps rounding in the summed game time from adding one more frame. The
        // count is taken anew each frame, so a fall in between does not hide a later rise.
        while (Time::GameTime() < end - 1e-6) {
            world.Frames(1);
            if (traffic->currentEnemies > count) times.push_back(Time::GameTime());
            count = traffic->currentEnemies;
        }
        return times;
    }

    sky::test::TestWorld world;
    GameObject* player = nullptr;
    vehicle::TrafficManager* traffic = nullptr;
    vehicle::TrafficCreator* creator = nullptr;
    StreetEnemyCreator* step = nullptr;
};

TEST_F(StreetEnemyCreatorTest, TheStepHooksIntoTheCreatorWhileEnabled) {
    EXPECT_TRUE(creator->gameStep);
    step->SetEnabled(false);
    EXPECT_FALSE(creator->gameStep);
    step->SetEnabled(true);
    EXPECT_TRUE(creator->gameStep);
}

TEST_F(StreetEnemyCreatorTest, TheTimerWaitsAtZeroUntilSpawningIsOnThenPacesTheAttempts) {
    world.Step(1);
    EXPECT_EQ(creator->enemyTimer, 0);
    EXPECT_EQ(traffic->currentEnemies, 0);
    GameManager::enemySpawning = true;
    const double on = Time::GameTime();
    world.Frames(1);
    EXPECT_EQ(traffic->currentEnemies, 1);
    // The timer still holds its full period in the frame of the creation; counting down starts
    // with the next frame.
    EXPECT_EQ(creator->enemyTimer, creator->InstantiateTimeEnemy);
    std::vector<double> times = CreationTimes(3.5);
    // The first enemy came before CreationTimes began, so its time, one 60 Hz frame after `on`, is
    // put in by hand. At about 1.017 s per attempt, three more fall within 3.5 s, which makes
    // four.
    times.insert(times.begin(), on + 1.0 / 60);
    ASSERT_EQ(times.size(), 4u);
    // One attempt per InstantiateTimeEnemy: the timer lands on 0, the attempt comes the frame after.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 1.0 + 1.0 / 60, 0.02) << i;
    // The limit is a distance from the player at the origin, not the floor's edge: the corners of
    // the 300 unit floor lie about 212 units out.
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
        const glm::vec3 p = enemy->GetTransform().GetPosition();
        EXPECT_LE(glm::length(glm::vec2(p.x, p.z)), 150.f);
    }
}

TEST_F(StreetEnemyCreatorTest, TheCapHoldsUntilAKillReportLowersTheCount) {
    traffic->maxEnemy = 2;
    GameManager::enemySpawning = true;
    // Six seconds leave time for about six attempts, so a count of 2 comes from the cap and not
    // from too short a run.
    world.Step(6);
    EXPECT_EQ(traffic->currentEnemies, 2);
    EXPECT_EQ(CountEnemies(), 2);
    --traffic->currentEnemies;  // what the mission manager's kill report does
    world.Step(1.1);
    EXPECT_EQ(traffic->currentEnemies, 2);
    // Only the count was lowered and no enemy was removed, so the replacement makes three tagged
    // objects while the count is back at 2.
    EXPECT_EQ(CountEnemies(), 3);
}

TEST_F(StreetEnemyCreatorTest, AnEmptyListOrASwitchedOffStepLeavesTheTimerAlone) {
    GameManager::enemySpawning = true;
    creator->createEnemies = false;
    // Half a second would run out within the one-second steps below, so an unchanged 0.5 shows
    // that the timer was not counted down at all.
    creator->enemyTimer = 0.5f;
    world.Step(1);
    EXPECT_EQ(creator->enemyTimer, 0.5f);
    creator->createEnemies = true;
    traffic->enemyPrefabs.clear();
    world.Step(1);
    EXPECT_EQ(creator->enemyTimer, 0.5f);
    EXPECT_EQ(CountEnemies(), 0);
}

TEST_F(StreetEnemyCreatorTest, EmptyEntriesAreSkippedWithOneReport) {
    traffic->enemyPrefabs = {nullptr, Robot(), nullptr};
    GameManager::enemySpawning = true;
    // Attempts fall at about 0, 1.02, 2.03 and 3.05 s, and each yields an enemy although two of
    // the three entries are empty. The error is logged once, not once per attempt.
    world.Step(3.5);
    EXPECT_EQ(traffic->currentEnemies, 4);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("2 of 3 enemyPrefabs entries are empty"));

    traffic->enemyPrefabs = {nullptr};
    const int before = traffic->currentEnemies;
    world.Step(2.5);
    EXPECT_EQ(traffic->currentEnemies, before);
    EXPECT_GT(creator->enemyTimer, 0);  // attempts still paced
}

/// A floor so small that every mesh point lies within 20 units of its centre.
class StreetEnemyClearanceTest : public StreetEnemyCreatorTest {
protected:
    // The corners of a 24 unit floor lie 12 * sqrt(2), about 17 units, from the centre, so one
    // blocker at the origin rules out the whole floor.
    StreetEnemyClearanceTest() : StreetEnemyCreatorTest(24) {}
};

TEST_F(StreetEnemyClearanceTest, NoEnemyAppearsWithin20UnitsOfAPedestrianOrAVehicle) {
    const struct {
        const char* rootTag;
        const char* partTag;
        bool blocks;
    } cases[] = {{"Human", "Untagged", true},
                 {"Vehicle", "Untagged", true},
                 {"Untagged", "Vehicle", true},       // a tagged part of an untagged rig
                 {"Vehicle", "HandleTrigger", true},  // any collider of a vehicle
                 {"Untagged", "Untagged", false}};
    GameManager::enemySpawning = true;
    for (const auto& c : cases) {
        GameObject& rig = world.Make("Rig");
        rig.SetTag(c.rootTag);
        rig.GetTransform().SetPosition({0, 0, 0});
        // Only the part carries a collider, so the rows with a tagged rig and an untagged part
        // depend on the parent's tag being considered too.
        GameObject& part = world.Make("Part", &rig.GetTransform());
        part.SetTag(c.partTag);
        part.AddComponent<BoxCollider>().isTrigger = true;
        const int before = traffic->currentEnemies;
        // 2.05 s spans two periods of 1 + 1/60 s, so a blocking row refuses at least two attempts
        // and the last row creates two enemies.
        world.Step(2.05);
        EXPECT_EQ(traffic->currentEnemies - before, c.blocks ? 0 : 2) << c.rootTag << "/" << c.partTag;
        sky::Destroy(&rig);
        world.Frames(1);
    }
}

TEST_F(StreetEnemyClearanceTest, ARejectedAttemptStillWaitsInstantiateTimeEnemyForTheNext) {
    GameObject& walker = world.Make("Walker");
    walker.SetTag("Human");
    walker.AddComponent<CapsuleCollider>();
    GameManager::enemySpawning = true;
    world.Frames(1);
    const double rejected = Time::GameTime();
    EXPECT_EQ(traffic->currentEnemies, 0);
    EXPECT_EQ(creator->enemyTimer, creator->InstantiateTimeEnemy);
    world.Step(0.3);
    sky::Destroy(&walker);  // the way is clear from here on, but the next attempt waits its turn
    // 0.3 s of the wait have passed, so the next attempt is due about 0.72 s into this window and
    // the one after it falls outside.
    const std::vector<double> times = CreationTimes(1.0);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0] - rejected, 1.0 + 1.0 / 60, 0.02);
}

}  // namespace
}  // namespace sky::game
