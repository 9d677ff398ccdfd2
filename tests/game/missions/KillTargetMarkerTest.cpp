/*
 * Places ground and hovering enemies around a hero at the origin and checks which one the marker
 * picks and where it stands. One test walks through the whole fight, so each step depends on the
 * enemies left by the one before: targets die, move or appear, and the marker must follow.
 */
#include "game/missions/KillTargetMarker.h"

#include <gtest/gtest.h>

#include <string>

#include "game/characters/AICharacterController.h"
#include "kits/character/HealthController.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A mission site with its marker and enemies around a hero at the origin.
class KillTargetMarkerTest : public ::testing::Test {
protected:
    KillTargetMarkerTest() {
        world.Make("Hero").SetTag("Player");
        // Short enough that the 0.3 s step later in the test is sure to contain a new choice.
        marker.refreshTime = 0.25f;
    }
    character::HealthController& Enemy(const std::string& name, const glm::vec3& at, bool hovers) {
        GameObject& enemy = world.Make(name, &site);
        enemy.SetTag("Enemy");
        enemy.GetTransform().SetPosition(at);
        // Set up asleep, so the controller wakes with its hover height in place.
        enemy.SetActive(false);
        enemy.AddComponent<AICharacterController>().AgentOffset = hovers ? 1.6f : 0;
        auto& health = enemy.AddComponent<character::HealthController>();
        enemy.SetActive(true);
        return health;
    }
    // Gives the target as a name, with "none" for no target, so a failed check prints something
    // readable.
    std::string Marked() const { return marker.GetTarget() ? marker.GetTarget()->GetName() : "none"; }

    test::TestWorld world;
    Transform& site = world.Make("Site").GetTransform();
    KillTargetMarker& marker = world.Make("Marker", &site).AddComponent<KillTargetMarker>();
};

TEST_F(KillTargetMarkerTest, MarksTheNearestGroundEnemyBeforeAnyHoveringOneAndMovesOnWhenItDies) {
    auto& drone = Enemy("Drone", {0, 1.6f, 3}, true);
    auto& robot = Enemy("Robot", {0, 0, 12}, false);
    auto& farRobot = Enemy("FarRobot", {0, 0, 30}, false);
    world.Frames(1);
    // The drone is about 3.4 units from the hero and the robot 12, so distance alone would pick
    // the drone.
    EXPECT_EQ(Marked(), "Robot") << "a drone hovering near counts after every robot";
    EXPECT_EQ(marker.GetTransform().GetPosition(), glm::vec3(0, 0, 12));

    robot.TakeDamage(1000);
    world.Frames(1);
    EXPECT_EQ(Marked(), "FarRobot") << "a dead target is dropped at once";
    farRobot.GetTransform().SetPosition({5, 0, 25});
    world.Frames(1);
    EXPECT_EQ(marker.GetTransform().GetPosition(), glm::vec3(5, 0, 25)) << "the marker follows its target";

    farRobot.TakeDamage(1000);
    world.Frames(1);
    EXPECT_EQ(Marked(), "Drone") << "with only hovering ones left, the nearest of them";
    auto& nearRobot = Enemy("NearRobot", {2, 0, 2}, false);
    // The drone is still alive, so no death forces a new choice here. It takes the 0.25 s refresh
    // to notice the nearer robot.
    world.Step(0.3);
    EXPECT_EQ(Marked(), "NearRobot") << "chosen again as the fight moves";
    nearRobot.TakeDamage(1000);
    drone.TakeDamage(1000);
    world.Frames(1);
    // The last target stood at (2, 0, 2), and the marker keeps that place once nobody is left.
    EXPECT_EQ(marker.GetTransform().GetPosition(), glm::vec3(2, 0, 2)) << "none left: it stays put";
}

}  // namespace
}  // namespace sky::game
