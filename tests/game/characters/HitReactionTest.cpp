/*
 * Puts an enemy through blows and checks how it shows them: a glow on the body, a shove away from
 * the source, a health bar scaled to what is left, and sparks. The fixture wires a
 * HealthController and a HitReaction on one object, and Blow drives both, damage first and
 * reaction second. The tests then step the world past flashTime or barTime to see each effect end.
 * One test builds its own world, because it needs bad settings in place before the first frame.
 */
#include "game/characters/HitReaction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Template.h"
#include "engine/foundation/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "kits/character/HealthController.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// An enemy at the origin with a body renderer and a 1-wide health bar over its head.
class HitReactionTest : public ::testing::Test {
protected:
    HitReactionTest() {
        body = &world.Make("Body", &enemy.GetTransform()).AddComponent<MeshRenderer>();
        GameObject& bar = world.Make("HealthBar", &enemy.GetTransform());
        bar.GetTransform().SetLocalPosition({0, 2.5f, 0});
        fill = &world.Make("Fill", &bar.GetTransform()).GetTransform();
        fillLook = &fill->GetGameObject().AddComponent<MeshRenderer>();
        // The bar and its fill are assigned before the first frame runs, so the reaction starts
        // with them in place and can hide the bar until a blow lands.
        reaction.healthBar = &bar;
        reaction.healthFill = fill;
        health.maxHealth = 50;
        health.ResetHealth();
        world.Frames(1);
    }
    Color Glow() { return body->GetMaterial()->GetColor("_EmissionColor"); }
    void Blow(int damage, const glm::vec3& from) {
        // Hurt takes no arguments, so the damage must be dealt first: the bar has to show the
        // health left after this blow, and the shove has to know where it came from.
        health.TakeDamage(damage, nullptr, from);
        reaction.Hurt();
    }

    // The world must stay the first member, since the initialisers of the enemy and its components
    // below already use it.
    test::TestWorld world;
    GameObject& enemy = world.Make("Enemy");
    character::HealthController& health = enemy.AddComponent<character::HealthController>();
    HitReaction& reaction = enemy.AddComponent<HitReaction>();
    MeshRenderer* body = nullptr;
    MeshRenderer* fillLook = nullptr;
    Transform* fill = nullptr;
};

TEST_F(HitReactionTest, ABlowGlowsShovesAwayAndShowsTheHealthLeft) {
    EXPECT_FALSE(reaction.healthBar->IsActiveSelf()) << "no bar before the first blow";
    Blow(20, {0, 1, -3});
    EXPECT_TRUE(reaction.IsFlashing());
    EXPECT_EQ(Glow(), reaction.flashColor);
    // A renderer may have no shared material at all, so the pointer is tested before IsInstance is
    // asked.
    EXPECT_FALSE(fillLook->GetSharedMaterial() && fillLook->GetSharedMaterial()->IsInstance())
        << "the bar does not glow with the body";
    world.Step(reaction.flashTime + 0.05);
    EXPECT_FALSE(reaction.IsFlashing());
    EXPECT_EQ(Glow(), Color::Black());

    // Pushed straight away from the blow (-Z), by the knock-back distance, and then it stops.
    EXPECT_NEAR(enemy.GetTransform().GetPosition().z, reaction.knockback, 1e-3f);
    EXPECT_NEAR(enemy.GetTransform().GetPosition().x, 0, 1e-4f);
    world.Step(0.3);
    EXPECT_NEAR(enemy.GetTransform().GetPosition().z, reaction.knockback, 1e-3f);

    // 30 of 50 left: the fill is three fifths wide and keeps its left end.
    ASSERT_TRUE(reaction.healthBar->IsActiveSelf());
    EXPECT_NEAR(fill->GetLocalScale().x, 0.6f, 1e-4f);
    // A full bar is 1 wide and centred, from -0.5 to 0.5. At 0.6 wide and centred on -0.2, the
    // fill starts at -0.2 - 0.3 = -0.5, the same left end.
    EXPECT_NEAR(fill->GetLocalPosition().x, -0.2f, 1e-4f);
    world.Step(reaction.barTime);
    EXPECT_FALSE(reaction.healthBar->IsActiveSelf()) << "the bar goes once the fight pauses";
}

TEST_F(HitReactionTest, TheKillingBlowFlashesButNeitherShovesNorKeepsTheBar) {
    Blow(10, {3, 0, 0});
    world.Step(0.05);
    // Taken after the first blow has had 0.05 seconds to push, so if any of that shove is left,
    // the killing blow must stop it too.
    const glm::vec3 before = enemy.GetTransform().GetPosition();
    // 10 of the 50 health is already gone, so 1000 kills whatever the exact remainder.
    Blow(1000, {3, 0, 0});
    EXPECT_TRUE(reaction.IsFlashing());
    world.Step(0.3);
    EXPECT_NEAR(glm::distance(enemy.GetTransform().GetPosition(), before), 0, 1e-4f);
    EXPECT_FALSE(reaction.healthBar->IsActiveSelf());
}

TEST(HitReactionSettingsTest, NegativeTimesAndDistancesAreReportedAndTurnedOff) {
    test::TestWorld world;
    GameObject& enemy = world.Make("Enemy");
    auto& health = enemy.AddComponent<character::HealthController>();
    auto& reaction = enemy.AddComponent<HitReaction>();
    reaction.knockback = -1;
    // NaN fails every ordered comparison, so a plain test for less than zero would let it through.
    // It must be reported like the -1, which makes the two errors expected below.
    reaction.barTime = std::nanf("");
    world.Frames(1);
    EXPECT_EQ(Log::ErrorCount(), 2);
    health.TakeDamage(10, nullptr, {0, 0, -1});
    reaction.Hurt();
    world.Step(0.3);
    EXPECT_EQ(enemy.GetTransform().GetPosition(), glm::vec3(0)) << "no knock-back";
}

TEST_F(HitReactionTest, ABlowThrowsSparksOnTheSideItCameFrom) {
    // Set after the fixture has already run a frame, so the effect has to be picked up when the
    // blow lands and not just at start.
    reaction.hitEffect = world.Load<Template>("HitSparks");
    Blow(10, {0, 1, -3});
    const auto sparks = world.RootsNamed("HitSparks");
    ASSERT_EQ(sparks.size(), 1u);
    const glm::vec3 at = sparks.front()->GetTransform().GetPosition();
    EXPECT_NEAR(at.y, reaction.hitHeight, 1e-4f);
    EXPECT_LT(at.z, -0.1f) << "on the face towards the blow";
    // The Ref turns false once the object is destroyed, whereas the raw pointer from the list
    // would dangle after the step below.
    const Ref<GameObject> effect(sparks.front());
    world.Frames(1);
    EXPECT_GT(effect->GetComponent<ParticleSystem>()->GetParticleCount(), 0);
    world.Step(1.0);
    EXPECT_FALSE(effect) << "spent sparks remove themselves";
}

}  // namespace
}  // namespace sky::game
