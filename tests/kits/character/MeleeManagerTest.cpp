/*
 * Checks melee attacks from input to damage. A punch or kick is accepted or refused at once,
 * depending on cooldown, stamina, health and whether the component is enabled, and its hit falls
 * after a delay on what is then within reach. When the hero also has a LockOn, a blow is aimed: he
 * turns to an enemy in front and closes in if needed. Dummies record the damage, and the hits list
 * records each target struck.
 */
#include "kits/character/MeleeManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/input/Input.h"
#include "kits/character/HealthController.h"
#include "kits/character/LockOn.h"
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
    // At 0.3 s in total the hit has landed and the attack is over; at 0.1 s it was still pending.
    world.Step(0.2);
    EXPECT_EQ(front.GetCurrentHealth(), 100 - melee.punch.damage);
    EXPECT_EQ(behind.GetCurrentHealth(), 100);
    // The hero's own capsule lies inside the hit sphere, so he has to be left out of his own blow.
    EXPECT_EQ(hero.GetComponent<HealthController>()->GetCurrentHealth(), 100);
    EXPECT_EQ(hits, std::vector<GameObject*>{&front.GetGameObject()});
    EXPECT_FALSE(melee.IsAttacking());
}

TEST_F(MeleeManagerTest, TheInputHandlerPunchesAndKicksAndEachAttackHasItsCooldown) {
    // Without a delay the hit falls within the call to Punch, so health can be checked right after
    // it with no world step.
    melee.hitDelay = 0;
    Input::InjectKey(KeyCode::Mouse0, true);
    world.Frames(1);
    Input::InjectKey(KeyCode::Mouse0, false);
    Input::InjectKey(KeyCode::Mouse1, true);
    // The kick lands one frame after the punch, so the punch's cooldown does not hold it back.
    world.Frames(1);
    Input::InjectKey(KeyCode::Mouse1, false);
    EXPECT_EQ(front.GetCurrentHealth(), 100 - melee.punch.damage - melee.kick.damage);
    // Within the punch's cooldown another punch does nothing; after it, it lands.
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100 - melee.punch.damage - melee.kick.damage);
    world.Step(melee.punch.cooldown);
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100 - 2 * melee.punch.damage - melee.kick.damage);
    // Two punches and one kick landed; the punch refused during its cooldown raised no hit.
    EXPECT_EQ(hits.size(), 3u);
}

TEST_F(MeleeManagerTest, NoAttackWithoutStaminaWhileDeadOrDisabled) {
    melee.hitDelay = 0;
    auto& stamina = *hero.GetComponent<StaminaController>();
    // Leaves half of what a punch costs. With 100 in store and a cost of 10, for example, it takes
    // away 95 and leaves 5.
    stamina.ChangeStamina(-(stamina.GetCurrentStamina() - melee.punch.staminaCost / 2));
    melee.Punch();
    EXPECT_EQ(front.GetCurrentHealth(), 100);
    // Each obstacle is lifted before the next is tried, so a refusal can be put down to that one
    // cause.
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

TEST_F(MeleeManagerTest, WithALockOnABlowThrownRoughlyAtAnEnemyTurnsToItAndLands) {
    front.GetGameObject().SetActive(false);
    // 60 degrees to the right, and one hovering above the fist's reach ahead: a plain punch
    // straight ahead misses both.
    HealthController& side = MakeDummy("Side", {1.3f, 0.9f, 0.75f});
    HealthController& hover = MakeDummy("Hover", {0, 2.2f, 1.1f});
    hover.GetComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    // The dummy behind is tagged as well, so it is its position and not its tag that keeps it from
    // being aimed at.
    for (HealthController* enemy : {&side, &hover, &behind})
        enemy->GetGameObject().SetTag("Enemy");
    world.Step(0.1);
    melee.Punch();
    world.Step(0.5);
    EXPECT_TRUE(hits.empty()) << "without a lock-on nothing aims the blow";

    // The LockOn is never switched on here: having the component is enough for blows to be aimed.
    hero.AddComponent<LockOn>();
    world.Step(melee.punch.cooldown);
    melee.Punch();
    // On the level hover is 1.1 away and side about 1.5, so hover wins in spite of its height. The
    // aim is readable straight after the call and is cleared once the blow is over.
    EXPECT_EQ(melee.GetAimTarget(), &hover.GetGameObject()) << "the nearest in front (level distance)";
    world.Step(0.5);
    EXPECT_EQ(hover.GetCurrentHealth(), 100 - melee.punch.damage);
    EXPECT_EQ(side.GetCurrentHealth(), 100);
    EXPECT_EQ(melee.GetAimTarget(), nullptr);

    hover.ChangeHealth(-100);
    // This punch follows the last one by 0.5 s with no further wait, so the test needs a punch
    // cooldown no longer than that.
    melee.Punch();
    world.Step(0.5);
    EXPECT_EQ(side.GetCurrentHealth(), 100 - melee.punch.damage);
    const glm::vec3 facing = hero.GetTransform().GetForward();
    // Side stands at x = 1.3, z = 0.75, which is 60 degrees to the right of +Z.
    EXPECT_NEAR(glm::degrees(std::atan2(facing.x, facing.z)), 60, 3) << "he turned to the blow";
    EXPECT_EQ(behind.GetCurrentHealth(), 100) << "the one behind is never aimed at";

    side.ResetHealth();
    melee.assistRange = 0;
    world.Step(melee.punch.cooldown);
    melee.Punch();
    EXPECT_EQ(melee.GetAimTarget(), nullptr) << "an assist range of 0 never aims";
}

TEST_F(MeleeManagerTest, AnEnemyJustBeyondTheFistIsLungedAtAndStruck) {
    front.GetGameObject().SetActive(false);
    HealthController& ahead = MakeDummy("Ahead", {0, 0.9f, 2.6f});
    ahead.GetGameObject().SetTag("Enemy");
    world.Step(0.1);
    melee.Punch();
    world.Step(0.5);
    EXPECT_EQ(ahead.GetCurrentHealth(), 100) << "out of the fist's reach without a lock-on";
    // The missed punch leaves him where he stood; the lunge comes with the LockOn added below.
    EXPECT_NEAR(hero.GetTransform().GetPosition().z, 0, 0.01f);

    hero.AddComponent<LockOn>();
    melee.Punch();
    world.Step(0.5);
    EXPECT_EQ(ahead.GetCurrentHealth(), 100 - melee.punch.damage);
    const float z = hero.GetTransform().GetPosition().z;
    EXPECT_GT(z, 1) << "he closed in";
    // The bound works out at 1.86, so at least 0.74 remains between his position and the target's.
    EXPECT_LT(z, 2.6f - 0.4f - 0.35f + 0.01f) << "up to the target, not into it";
}

TEST_F(MeleeManagerTest, DisablingMidSwingDropsThePendingHit) {
    // Needs the default hit delay: with a delay of 0 the blow would land before the component is
    // disabled.
    melee.Punch();
    melee.SetEnabled(false);
    melee.SetEnabled(true);
    // Long enough for the hit to have landed, so unchanged health shows that enabling the
    // component again does not bring it back.
    world.Step(0.5);
    EXPECT_EQ(front.GetCurrentHealth(), 100);
}

}  // namespace
}  // namespace sky::character
