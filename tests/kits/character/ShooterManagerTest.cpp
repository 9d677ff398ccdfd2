/*
 * Fires single shots at two dummies standing in line and checks what each shot damages, what it
 * reports to its listeners and when it is refused. The fixture builds the world, the hero and the
 * dummies first, then adds the ground, hooks a recorder to the shot event and lets 0.2 s pass.
 * Each test then calls Shoot directly and compares health, the recorded targets and the last hit,
 * with no time passing between its shots.
 */
#include "kits/character/ShooterManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "CharacterTestKit.h"
#include "engine/render/Camera.h"
#include "kits/character/HealthController.h"
#include "support/Builders.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::character {
namespace {

using sky::test::MakeBox;
using sky::test::MakeGround;
using sky::test::MakeHero;
using testkit::MakeDummy;

/// A hero facing +Z with a shooter, and two dummies in a row ahead of him.
class ShooterManagerTest : public ::testing::Test {
protected:
    ShooterManagerTest() {
        MakeGround(200);
        // A shot stopped by something that is no damage target still gets an entry here, as null,
        // so the list counts shots and not just damaging hits.
        shooter.onShot.AddListener([this](GameObject* target) { shots.push_back(target); });
        world.Step(0.2);
    }

    test::TestWorld world{{}, 50};
    GameObject& hero = MakeHero();
    ShooterManager& shooter = hero.AddComponent<ShooterManager>();
    HealthController& near = MakeDummy("Near", {0, 0.9f, 5});
    HealthController& far = MakeDummy("Far", {0, 0.9f, 10});
    std::vector<GameObject*> shots;
};

TEST_F(ShooterManagerTest, AShotDamagesTheFirstThingHitOnly) {
    ASSERT_TRUE(shooter.Shoot());
    EXPECT_EQ(near.GetCurrentHealth(), 100 - shooter.damage);
    EXPECT_EQ(far.GetCurrentHealth(), 100);
    EXPECT_EQ(shots, std::vector<GameObject*>{&near.GetGameObject()});
    // The dummy's centre is at z = 5, so the ray meets its surface 0.4 before that.
    EXPECT_NEAR(shooter.GetLastHitPoint().z, 4.6f, 1e-3f);
    // Too soon for the next shot.
    EXPECT_FALSE(shooter.Shoot());
}

TEST_F(ShooterManagerTest, AWallInTheWayTakesTheShot) {
    // The wall is 0.2 thick around z = 3, so its near face at 2.9 comes before the dummy's at 4.6.
    MakeBox("Wall", {0, 1, 3}, {4, 2, 0.2f});
    ASSERT_TRUE(shooter.Shoot());
    EXPECT_TRUE(shooter.HasLastHit());
    EXPECT_EQ(near.GetCurrentHealth(), 100);
    EXPECT_EQ(shots, std::vector<GameObject*>{nullptr});
}

TEST_F(ShooterManagerTest, FromTheMainCameraThroughTheHeroAndOnlyWhileEnabled) {
    GameObject& cam = world.Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 1.4f, -3});
    cam.AddComponent<Camera>();
    shooter.SetEnabled(false);
    EXPECT_FALSE(shooter.Shoot());
    // No time passes before the next call, so the refused shot must not have started the wait
    // between shots.
    shooter.SetEnabled(true);
    // The ray from behind passes through the hero's own capsule.
    ASSERT_TRUE(shooter.Shoot());
    EXPECT_EQ(near.GetCurrentHealth(), 100 - shooter.damage);
    EXPECT_EQ(hero.GetComponent<HealthController>()->GetCurrentHealth(), 100);
}

}  // namespace
}  // namespace sky::character
