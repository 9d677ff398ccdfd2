/*
 * Fires bolts at a hero and checks what they hit, what they cost him, and how they end: destroyed,
 * or returned to a pool. The fixture sets up a floor and the hero and works out his health after
 * one bolt from the template's own damage. Fire launches a fresh copy, while the pool test
 * launches through ProjectilePool with the same force. Tests hold bolts by Ref, so after stepping
 * the world they can tell a destroyed bolt from one that is merely inactive.
 */
#include "game/characters/ProjectileImpact.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "EnemyTestKit.h"
#include "engine/assets/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/ProjectilePool.h"
#include "kits/character/HealthController.h"
#include "support/Builders.h"
#include "support/Near.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::game {
namespace {

using sky::test::Near;

/// A hero at the origin of a floor and a bolt fired at him from 6 units away.
class ProjectileImpactTest : public ::testing::Test {
protected:
    ProjectileImpactTest() {
        sky::test::MakeGround(100);
        hero = &sky::test::MakeHero({0, 0, 0});
        health = hero->GetComponent<character::HealthController>();
        // Reading the damage from the template keeps the tests right when that number is changed.
        // The hero is expected to start with 100 health.
        hurt = 100 - test::ProjectileDamage("ProjectileBolt");
        world.Frames(2);
    }

    // The direction should have length 1, because it also scales the force.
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
        // Centred at (0, 1, -3), the box covers z from -3.25 to -2.75 and y from -0.5 to 2.5, so a
        // bolt flying at height 1 from z = -6 to the hero at 0 has to meet it.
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
        // Health is restored for each case, and the wall is destroyed and a frame run at the end,
        // so no case sees what the one before it left behind.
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
    // Flies off sideways along -X, where neither the hero nor an obstacle stands, so time alone
    // can end it.
    const Ref<GameObject> bolt = Fire({0, 1, -6}, {-1, 0, 0});
    world.Step(2.9);
    EXPECT_TRUE(bolt);
    // The two steps bracket the life time: still there at 2.9 seconds, gone by 3.1.
    world.Step(0.2);
    EXPECT_FALSE(bolt);
    EXPECT_EQ(health->GetCurrentHealth(), 100);
}

TEST_F(ProjectileImpactTest, PooledBoltsAreReusedAndFlyAndHurtLikeNewOnes) {
    Template* prefab = world.Load<Template>("ProjectileBolt");
    ASSERT_NE(prefab, nullptr);
    auto fire = [&](const glm::vec3& direction) {
        GameObject* bolt =
            ProjectilePool::Spawn(*prefab, {0, 1, -6}, glm::quatLookAtLH(direction, {0, 1, 0}));
        EXPECT_NE(bolt, nullptr);
        if (!bolt) return Ref<GameObject>();
        EXPECT_TRUE(bolt->IsActiveSelf());
        bolt->GetComponent<Rigidbody>()->AddForce(bolt->GetTransform().GetForward() * 1400.f);
        return Ref<GameObject>(bolt);
    };
    // A miss that expires goes back to the pool instead of away.
    const Ref<GameObject> first = fire({-1, 0, 0});
    world.Step(3.1);
    // The Ref must still hold, since a pooled bolt is switched off and not destroyed. Asserting it
    // first keeps the next line from following an empty Ref.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsActiveSelf());
    // The test never makes a pool itself, so the first Spawn must have brought it into the scene.
    auto* pool = GameObject::FindObjectOfType<ProjectilePool>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetIdleCount(), 1u);

    // The next shot is that same object, starting at the muzzle, still, unspent, with a whole
    // lifeTime: it flies at the hero and hurts him as a new one would.
    const Ref<GameObject> second = fire({0, 0, 1});
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_EQ(pool->GetIdleCount(), 0u);
    // Checked before any frame runs, so it sees the place the pool put the bolt and not a point
    // along its flight.
    EXPECT_TRUE(Near(second->GetTransform().GetPosition(), glm::vec3(0, 1, -6)));
    world.Step(0.5);
    // The first flight went along -X, so any speed left over from it would carry the bolt past the
    // hero, and a bolt still marked as spent would not hurt him.
    EXPECT_EQ(health->GetCurrentHealth(), hurt);
    EXPECT_FALSE(second->IsActiveSelf());
    EXPECT_EQ(pool->GetIdleCount(), 1u);

    // With the pool gone (the scene cleared), a spent bolt is destroyed as before.
    const Ref<GameObject> third = fire({-1, 0, 0});
    // The pool goes while this bolt is in the air, so at the end of its life the bolt has nowhere
    // to return to.
    sky::Destroy(&pool->GetGameObject());
    world.Step(3.1);
    EXPECT_FALSE(third);
}

}  // namespace
}  // namespace sky::game

namespace sky::game {
namespace {

TEST_F(ProjectileImpactTest, AStrikeLeavesSparksWhereItLandsThatClearThemselvesAway) {
    Fire({0, 1, -6}, {0, 0, 1});
    Ref<GameObject> sparks;
    // Looks frame by frame for up to 60 frames, because the sparks are short-lived and must be
    // caught as they appear, while they still have particles.
    for (int frame = 0; frame < 60 && !sparks; ++frame) {
        world.Frames(1);
        const auto found = world.RootsNamed("ImpactSparks");
        if (!found.empty()) sparks = found.front();
    }
    ASSERT_TRUE(sparks) << "no sparks where the bolt struck";
    // The hero stands at the origin and the bolt flies at height 1, so the strike must lie within
    // 1.2 units of that point on his axis.
    EXPECT_LT(glm::distance(sparks->GetTransform().GetPosition(), glm::vec3(0, 1, 0)), 1.2f);
    const auto* emitter = sparks->GetComponent<ParticleSystem>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_GT(emitter->GetParticleCount(), 0);
    world.Step(1.0);
    EXPECT_FALSE(sparks) << "the sparks remove themselves once they have died out";
}

}  // namespace
}  // namespace sky::game
