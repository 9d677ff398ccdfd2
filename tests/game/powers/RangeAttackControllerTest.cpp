/*
 * Checks that RangeAttack creates a root object from its template with the spawn point's position
 * and heading, and does nothing until it has been configured.
 */
#include "game/powers/RangeAttackController.h"

#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "support/ContentFolder.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(RangeAttackControllerTest, EachShotLeavesTheSpawnPointWithItsPoseUnparented) {
    sky::test::ContentFolder content{{"templates/Shot.json", R"({"name": "Shot"})"}};
    sky::test::TestWorld world{content.Path()};
    GameObject& hero = world.Make("Hero");
    Transform& hand = world.Make("Hand", &hero.GetTransform()).GetTransform();
    hand.SetLocalPosition({0.3f, 1.3f, 0.6f});
    // A yaw of -90 degrees turns forward from +Z to -X; the hand inherits it, which gives the (-1,
    // 0, 0) expected below.
    hero.GetTransform().SetEulerAngles({0, -90, 0});
    auto& ranged = hero.AddComponent<RangeAttackController>();
    ranged.RangeAttack();  // nothing configured yet: nothing happens
    ranged.spawnPoint = &hand;
    ranged.projectilePrefab = world.Load<Template>("Shot");
    ranged.RangeAttack();
    ranged.RangeAttack();
    world.Frames(1);
    const std::vector<GameObject*> shots = world.RootsNamed("Shot");
    // Two shots from three calls: the call made before configuration leaves nothing behind.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(sky::test::Near(shots[0]->GetTransform().GetPosition(), hand.GetPosition()));
    EXPECT_TRUE(sky::test::Near(shots[0]->GetTransform().GetForward(), glm::vec3(-1, 0, 0)));
}

}  // namespace
}  // namespace sky::game
