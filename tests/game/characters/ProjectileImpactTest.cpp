#include "game/characters/ProjectileImpact.h"

#include <gtest/gtest.h>

#include "EnemyTestKit.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A hero at the origin of a floor and a bolt fired at him from 6 units away.
class ProjectileImpactTest : public ::testing::Test {
protected:
    ProjectileImpactTest() {
        test::MakeFloor({0, 0, 0}, {100, 100});
        hero = &test::MakeHero({0, 0, 0});
        health = hero->GetComponent<character::HealthController>();
        hurt = 100 - test::ProjectileDamage("ProjectileBolt");
        world.Frames(2);
    }

    Ref<GameObject> Fire(const glm::vec3& from, const glm::vec3& direction) {
        GameObject& bolt = test::Spawn("ProjectileBolt", from);
        bolt.GetTransform().SetForward(direction);
        bolt.GetComponent<Rigidbody>()->AddForce(direction * 1400.f);
        return Ref<GameObject>(bolt);
    }

    /// A box collider standing across the line of fire at z = -3.
    GameObject& Obstacle(const char* tag, bool withBody) {
        GameObject& go = world.Make("Obstacle");
        go.SetTag(tag);
        go.GetTransform().SetPosition({0, 1, -3});
        if (withBody) go.AddComponent<Rigidbody>().isKinematic = true;
        go.AddComponent<BoxCollider>().SetSize({3, 3, 0.5f});
        return go;
    }

    sky::test::TestWorld world;
    GameObject* hero = nullptr;
    character::HealthController* health = nullptr;
    int hurt = 0;  // the hero's health after one bolt
};

TEST_F(ProjectileImpactTest, ABoltHurtsTheHeroOnceAndIsGone) {
    const Ref<GameObject> bolt = Fire({0, 1, -6}, {0, 0, 1});
    world.Step(0.5);
    EXPECT_EQ(health->GetCurrentHealth(), hurt);
    EXPECT_LT(hurt, 100);
    EXPECT_FALSE(bolt);
}

TEST_F(ProjectileImpactTest, TheShootersKindIsFlownThroughAndAnythingElseStopsTheBolt) {
    const struct {
        const char* tag;
        bool withBody;
        bool reachesHero;
    } cases[] = {{"Enemy", true, true}, {"Untagged", false, false}, {"Human", true, false}};
    for (const auto& c : cases) {
        health->ResetHealth();
        GameObject& wall = Obstacle(c.tag, c.withBody);
        const Ref<GameObject> bolt = Fire({0, 1, -6}, {0, 0, 1});
        world.Step(0.5);
        EXPECT_EQ(health->GetCurrentHealth(), c.reachesHero ? hurt : 100) << c.tag;
        EXPECT_FALSE(bolt) << c.tag;
        sky::Destroy(&wall);
        world.Frames(1);
    }
}

TEST_F(ProjectileImpactTest, AMissExpiresAfterItsLifeTime) {
    const Ref<GameObject> bolt = Fire({0, 1, -6}, {-1, 0, 0});
    world.Step(2.9);
    EXPECT_TRUE(bolt);
    world.Step(0.2);
    EXPECT_FALSE(bolt);
    EXPECT_EQ(health->GetCurrentHealth(), 100);
}

}  // namespace
}  // namespace sky::game
