/*
 * Places enemies with 50 health on the ground and sets off effects of 30 damage, either as a burst
 * with a radius or as a trigger that hurts on contact. Health left after a few frames shows who
 * was hurt and how often: 20 means one hit, and a second is fatal. A last test feeds bad settings
 * to the configuration check.
 */
#include "game/powers/EffectDamage.h"

#include <gtest/gtest.h>

#include "../characters/EnemyTestKit.h"
#include "engine/physics/SphereCollider.h"
#include "kits/character/HealthController.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// Enemies with 50 health on flat ground.
class EffectDamageTest : public ::testing::Test {
protected:
    EffectDamageTest() { sky::test::MakeGround(100); }

    character::HealthController& Enemy(const glm::vec3& at, const char* tag = "Enemy") {
        AICharacterController& ai = test::MakeEnemy(at, [](AICharacterController&) {});
        ai.GetGameObject().SetTag(tag);
        auto& health = ai.GetGameObject().AddComponent<character::HealthController>();
        health.maxHealth = 50;
        // Comes after maxHealth is set, so that current health starts at the new maximum of 50.
        health.ResetHealth();
        return health;
    }
    EffectDamage& Effect(const glm::vec3& at, float radius, bool onContact) {
        GameObject& go = world.Make("Effect");
        // Damage, radius and mode are set while the object is inactive, so the effect begins with
        // its final values.
        go.SetActive(false);
        go.GetTransform().SetPosition(at);
        auto& damage = go.AddComponent<EffectDamage>();
        damage.damage = 30;
        damage.radius = radius;
        damage.onContact = onContact;
        // A burst gets no collider and finds enemies by its radius; a contact effect needs this
        // trigger to be touched.
        if (onContact) {
            go.AddComponent<Rigidbody>().isKinematic = true;
            auto& trigger = go.AddComponent<SphereCollider>();
            trigger.radius = 0.5f;
            trigger.isTrigger = true;
        }
        go.SetActive(true);
        return damage;
    }

    sky::test::TestWorld world;
};

TEST_F(EffectDamageTest, ABurstHurtsEachEnemyInReachOnce) {
    character::HealthController& near = Enemy({1, 0, 0});
    // At 3.2 units its origin lies outside the radius of 3, so this enemy tests reach by body and
    // not by position.
    character::HealthController& edge = Enemy({0, 0, 3.2f});
    character::HealthController& far = Enemy({8, 0, 0});
    character::HealthController& other = Enemy({-1, 0, 0}, "Human");
    world.Frames(2);
    Effect({0, 1, 0}, 3, false);
    // The extra frames give a burst that kept hurting time to take more than 30.
    world.Frames(5);
    EXPECT_EQ(near.GetCurrentHealth(), 20);
    EXPECT_EQ(edge.GetCurrentHealth(), 20);  // its capsule reaches into the burst
    EXPECT_EQ(far.GetCurrentHealth(), 50);
    EXPECT_EQ(other.GetCurrentHealth(), 50);
    // Being hurt once is a limit per effect: a new burst takes the remaining 20 from the near
    // enemy.
    Effect({0, 1, 0}, 3, false);
    world.Frames(2);
    EXPECT_TRUE(near.IsDead());
}

TEST_F(EffectDamageTest, AContactEffectHurtsWhatItTouchesOnce) {
    character::HealthController& enemy = Enemy({0, 0, 0});
    world.Frames(2);
    // The radius is 0 here, so the damage can come from the contact alone.
    EffectDamage& shot = Effect({0, 1, 0}, 0, true);
    world.Frames(3);
    shot.GetTransform().SetPosition({0, 1, 0.2f});  // still touching: no second hurt
    world.Frames(3);
    EXPECT_EQ(enemy.GetCurrentHealth(), 20);
}

TEST(EffectDamageConfigTest, NegativeDamageOrReachIsRefusedWithItsPlace) {
    sky::test::TestWorld world;
    EXPECT_EQ(sky::test::ConfigError("EffectDamage", R"("damage": 10, "radius": 2)"), "");
    // The message has to name the offending field, so that a bad value can be found in the data.
    EXPECT_NE(sky::test::ConfigError("EffectDamage", R"("damage": -1)").find("damage: must be 0 or more"),
              std::string::npos);
    EXPECT_NE(sky::test::ConfigError("EffectDamage", R"("radius": -3)").find("radius"), std::string::npos);
}

}  // namespace
}  // namespace sky::game
