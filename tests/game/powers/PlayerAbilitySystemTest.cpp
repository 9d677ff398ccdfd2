/*
 * Checks which of the hero's attacks make an effect, start a cooldown and switch on a camera, and
 * for how long. The Attack helper builds the button, overlay and camera for one attack and writes
 * them into the matching SpecialAtk slot; the test then calls the attack and steps the world.
 * Effects are counted by name among the root objects, so one made as a child of the hero or his
 * hand would not be found.
 */
#include "game/powers/PlayerAbilitySystem.h"

#include <gtest/gtest.h>

#include "PowersTestKit.h"
#include "engine/assets/Template.h"
#include "support/ContentFolder.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

using sky::test::Near;

/// The hero's abilities with one effect template, a spawn point ahead of him, and for each attack
/// its own button, overlay and camera.
class PlayerAbilitySystemTest : public ::testing::Test {
protected:
    struct Attack {
        // `field` is a pointer to a member, which lets one constructor fill whichever slot a test
        // names.
        Attack(const char* name, PlayerAbilitySystem& powers, SpecialAtk PlayerAbilitySystem::*field,
               Template* effect, Transform& at)
            : ui(name) {
            camera = &GameObject::Create(std::string(name) + "Cam");
            camera->SetActive(false);
            SpecialAtk& atk = powers.*field;
            // The last value is how many seconds the camera stays on.
            atk = {effect, &at, ui.button, ui.image, camera, 1.5f};
        }
        test::AttackButton ui;
        GameObject* camera;
    };

    PlayerAbilitySystemTest() {
        spawn.SetPosition({1, 2, 3});
        spawn.SetEulerAngles({0, 90, 0});
        world.Frames(1);
    }
    [[nodiscard]] size_t Effects() const { return world.RootsNamed("Effect").size(); }

    // The order of these members matters: the folder is needed by the world, the world by the
    // template and the hero, and the hero by his hand and his powers.
    sky::test::ContentFolder content{{"templates/Effect.json", R"({"name": "Effect"})"}};
    sky::test::TestWorld world{content.Path()};
    Template* effect = world.Load<Template>("Effect");
    GameObject& hero = world.Make("Hero");
    Transform& spawn = world.Make("Hand", &hero.GetTransform()).GetTransform();
    PlayerAbilitySystem& powers = hero.AddComponent<PlayerAbilitySystem>();
};

TEST_F(PlayerAbilitySystemTest, EachAttackMakesItsEffectCoolsDownAndFilmsAsItsRowSays) {
    // The lambdas capture nothing, so they convert to the plain function pointer `op`. The flags
    // say what the attack should do.
    struct Row {
        const char* name;
        SpecialAtk PlayerAbilitySystem::*field;
        void (*op)(PlayerAbilitySystem&);
        bool effect, cooldown, camera;
    };
    const Row rows[] = {
        {"Claw", &PlayerAbilitySystem::clawAtk, [](PlayerAbilitySystem& p) { p.ClawAttack(); }, true, true,
         true},
        {"Claw2", &PlayerAbilitySystem::clawAtk2, [](PlayerAbilitySystem& p) { p.ClawAttack2(); }, true,
         false, false},
        {"Bird", &PlayerAbilitySystem::fireBird, [](PlayerAbilitySystem& p) { p.FireBirdAtk(); }, true, true,
         true},
        {"Slash", &PlayerAbilitySystem::slashCombo, [](PlayerAbilitySystem& p) { p.FireSlashComboAtk(); },
         false, true, true},
        {"Tornado", &PlayerAbilitySystem::tornado, [](PlayerAbilitySystem& p) { p.TornadoAtk(); }, true, true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Attack attack(row.name, powers, row.field, effect, spawn);
        // Effects of earlier rows are still in the scene, so only the increase counts.
        const size_t before = Effects();
        row.op(powers);
        world.Frames(1);
        ASSERT_EQ(Effects(), before + (row.effect ? 1 : 0));
        if (row.effect) {
            // At the spawn point's pose, not under it.
            const Transform& made = world.RootsNamed("Effect").back()->GetTransform();
            EXPECT_TRUE(Near(made.GetPosition(), spawn.GetPosition()));
            EXPECT_TRUE(Near(made.GetEulerAngles(), glm::vec3(0, 90, 0), 1e-3f));
        }
        EXPECT_EQ(attack.ui.ButtonShown(), !row.cooldown);
        EXPECT_EQ(attack.ui.OverlayShown(), row.cooldown);
        EXPECT_EQ(attack.camera->IsActiveSelf(), row.camera);
        // One frame more than the camera's 1.5 seconds, so its timer has run out by the check.
        world.Step(1.5 + 1.0 / 60);
        EXPECT_FALSE(attack.camera->IsActiveSelf());
    }
}

TEST_F(PlayerAbilitySystemTest, AnAttackWithoutACameraOrButtonStillStrikes) {
    powers.fireBird = {effect, &spawn, nullptr, nullptr, nullptr, 2};
    powers.FireBirdAtk();
    // Called again at once: the attack itself does not wait for a cooldown, so two effects appear.
    powers.FireBirdAtk();
    world.Frames(1);
    EXPECT_EQ(Effects(), 2u);
}

TEST_F(PlayerAbilitySystemTest, ARepeatedAttacksCameraGoesWithTheEarliestTimer) {
    Attack bird("Bird", powers, &PlayerAbilitySystem::fireBird, effect, spawn);
    powers.FireBirdAtk();
    world.Step(1);
    powers.FireBirdAtk();
    // About 1.53 s after the first attack and 0.53 after the second. The camera is already off, so
    // the second attack did not extend its time.
    world.Step(0.5 + 2.0 / 60);
    EXPECT_FALSE(bird.camera->IsActiveSelf());
}

TEST_F(PlayerAbilitySystemTest, TheLandingEffectAppearsAtTheHeroUnrotated) {
    hero.GetTransform().SetPosition({5, 0, -2});
    // Turned by 45 degrees, so an effect that took over his rotation would fail the last check.
    hero.GetTransform().SetEulerAngles({0, 45, 0});
    powers.landingEffectPrefab = effect;
    powers.LandingEffect();
    world.Frames(1);
    ASSERT_EQ(Effects(), 1u);
    const Transform& made = world.RootsNamed("Effect")[0]->GetTransform();
    EXPECT_TRUE(Near(made.GetPosition(), glm::vec3(5, 0, -2)));
    EXPECT_TRUE(Near(made.GetEulerAngles(), glm::vec3(0), 1e-3f));
}

}  // namespace
}  // namespace sky::game
