#include "kits/character/MeleeManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "CharacterTestKit.h"
#include "engine/input/Input.h"
#include "kits/character/HealthController.h"
#include "kits/character/StaminaController.h"
#include "support/Builders.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::character {
namespace {

using sky::test::MakeGround;
using sky::test::MakeHero;
using testkit::MakeDummy;

/// A hero facing +Z with a melee manager, one dummy right in front and one right behind.
class MeleeManagerTest : public ::testing::Test {
protected:
    MeleeManagerTest() {
        MakeGround(200);
        melee.onHit.AddListener([this](GameObject* target) { hits.push_back(target); });
        // The front dummy has a second collider on a child: still one hit per attack.
        GameObject& arm = world.Make("Arm", &front.GetTransform());
        arm.GetTransform().SetLocalPosition({0.3f, 0.3f, 0});
        arm.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
        world.Step(0.2);
    }

    test::TestWorld world{{}, 50};
    GameObject& hero = MakeHero();
    MeleeManager& melee = hero.AddComponent<MeleeManager>();
    HealthController& front = MakeDummy("Front", {0, 0.9f, 1.3f});
    HealthController& behind = MakeDummy("Behind", {0, 0.9f, -1.3f});
    std::vector<GameObject*> hits;
};

TEST_F(MeleeManagerTest, APunchLandsAfterItsDelayOnWhatIsInFrontOnly) {
    melee.hitRange = 0.5f;  // the sphere now holds the hero's own capsule too
    melee.Punch();
    world.Step(0.1);
    EXPECT_EQ(front.GetCurrentHealth(), 100);  // the fist is still on its way
    EXPECT_TRUE(melee.IsAttacking());
    world.Step(0.2);
    EXPECT_EQ(front.GetCurrentHealth(), 100 - melee.punch.damage);
    EXPECT_EQ(behind.GetCurrentHealth(), 100);
    EXPECT_EQ(hero.GetComponent<HealthController>()->GetCurrentHealth(), 100);
    EXPECT_EQ(hits, std::vector<GameObject*>{&front.GetGameObject()});
    EXPECT_FALSE(melee.IsAttacking());
}

TEST_F(MeleeManagerTest, TheInputHandlerPunchesAndKicksAndEachAttackHasItsCooldown) {
    melee.hitDelay = 0;
    Input::InjectKey(KeyCode::Mouse0, true);
    world.Frames(1);
    Input::InjectKey(KeyCode::Mouse0, false);
    Input::InjectKey(KeyCode::Mouse1, true);
    world.Frames(1);
    Input::InjectKey(KeyCode::Mouse1, false);
    EXPECT_EQ(front.GetCurrentHealth(), 100 - melee.punch.damage - melee.kick.damage);
    // Within the punch's cooldown another punch does nothing; after it, it lands.
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100 - melee.punch.damage - melee.kick.damage);
    world.Step(melee.punch.cooldown);
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100 - 2 * melee.punch.damage - melee.kick.damage);
    EXPECT_EQ(hits.size(), 3u);
}

TEST_F(MeleeManagerTest, NoAttackWithoutStaminaWhileDeadOrDisabled) {
    melee.hitDelay = 0;
    auto& stamina = *hero.GetComponent<StaminaController>();
    stamina.ChangeStamina(-(stamina.GetCurrentStamina() - melee.punch.staminaCost / 2));
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100);
    stamina.ResetStamina();

    melee.SetEnabled(false);
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100);
    melee.SetEnabled(true);

    hero.GetComponent<HealthController>()->ChangeHealth(-100);
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100);
    EXPECT_TRUE(hits.empty());
}

TEST_F(MeleeManagerTest, DisablingMidSwingDropsThePendingHit) {
    melee.Punch();
    melee.SetEnabled(false);
    melee.SetEnabled(true);
    world.Step(0.5);
    EXPECT_EQ(front.GetCurrentHealth(), 100);
}

}  // namespace
}  // namespace sky::character
