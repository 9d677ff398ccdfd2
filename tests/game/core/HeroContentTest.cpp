// The shipped hero as the Game scene wires him: what a fight sounds and looks like, and how his
// death ends the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/Template.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/HitReaction.h"
#include "game/core/GameManager.h"
#include "kits/character/DeathPose.h"
#include "kits/character/HealthController.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

// Loads the Game scene by its place in the build order and finds the hero and his health. The
// sound history is cleared last, so Played answers for sounds made during the test and not for
// those of the scene's start.
class HeroContentTest : public ::testing::Test {
protected:
    HeroContentTest() {
        std::string error;
        SceneManager& sm = world.Rt().GetSceneManager();
        // Must come before BuildIndexOf, which looks the scene up in the order read here.
        EXPECT_TRUE(sm.ReadBuildOrder(error)) << error;
        EXPECT_TRUE(sm.LoadNow(sm.BuildIndexOf("Game"), error)) << error;
        world.Frames(2);
        hero = GameObject::Find("Hero");
        EXPECT_NE(hero, nullptr);
        // Stays null when the hero is missing, so the constructor reports the failure without
        // crashing and the tests can stop at their own ASSERT.
        health = hero ? hero->GetComponent<character::HealthController>() : nullptr;
        AudioSystem::Get().ClearHistory();
    }
    // Runs even when a test stops halfway; Input is reached through static calls, so a button left
    // down could carry over into the next test.
    ~HeroContentTest() override { Input::InjectKey(KeyCode::Mouse0, false); }
    bool Played(const std::string& clip) const {
        const auto& history = AudioSystem::Get().History();
        return std::any_of(history.begin(), history.end(), [&](const PlayRecord& r) { return r.clip == clip; });
    }

    test::TestWorld world;
    GameObject* hero = nullptr;
    character::HealthController* health = nullptr;
};

TEST_F(HeroContentTest, APunchThrownNearARobotFindsItAndSoundsThroughTheSoundPlayer) {
    ASSERT_NE(hero, nullptr);
    // A robot a little to the right of where the hero faces, standing still.
    const glm::vec3 at = hero->GetTransform().GetPosition() + glm::vec3(1.2f, 0, 1.5f);
    Template* robotTemplate = Runtime::Get().GetAssets().Load<Template>("EnemyRobot");
    ASSERT_NE(robotTemplate, nullptr);
    GameObject* robot = robotTemplate->Instantiate(at, glm::quat(1, 0, 0, 0));
    ASSERT_NE(robot, nullptr);
    auto* robotHealth = robot->GetComponent<character::HealthController>();
    world.Frames(2);
    // Five punches, as fast as they come.
    for (int i = 0; i < 5; ++i) {
        // The button is down for one frame and up for 0.45 s, so every round is a fresh press.
        // Five rounds take a little over two seconds, and the robot must be dead by then.
        Input::InjectKey(KeyCode::Mouse0, true);
        world.Frames(1);
        Input::InjectKey(KeyCode::Mouse0, false);
        world.Step(0.45);
    }
    EXPECT_TRUE(robotHealth->IsDead()) << robotHealth->GetCurrentHealth() << " left";
    // Either clip will do, as the test does not fix which kind of punch lands.
    EXPECT_TRUE(Played("PunchHit") || Played("PunchHeavy"));
    EXPECT_TRUE(Played("EnemyHurt"));
    EXPECT_TRUE(robot->GetComponent<character::DeathPose>()->IsFallen());
}

TEST_F(HeroContentTest, HisHurtFlashesTheHudAndSoundsAndHisDeathLosesTheLevelOnceHeHasFallen) {
    ASSERT_NE(health, nullptr);
    GameObject* flash = world.Rt().GetActiveScene().FindByPath("HUD/HitFeedback/Flash");
    ASSERT_NE(flash, nullptr);
    // The hit is given a point five units along world +Z from the hero and one unit up, and a
    // light 10 damage, so he is hurt but lives on for the second half.
    health->TakeDamage(10, nullptr, hero->GetTransform().GetPosition() + glm::vec3(0, 1, 5));
    EXPECT_TRUE(flash->IsActiveSelf());
    EXPECT_TRUE(Played("HeroHurt"));

    // Exactly one binding is required before it is read. Its operation and target are checked
    // first, so that the level failing below can be put down to this binding.
    ASSERT_EQ(health->onDead.bindings.size(), 1u);
    const EventBinding& fail = health->onDead.bindings[0];
    EXPECT_EQ(fail.operation.operation->name, "LevelFail");
    EXPECT_EQ(fail.target.Get(), static_cast<Object*>(GameManager::Ins.Get()));
    // Far more than he has left. The level counts as failing at once, before time moves, while the
    // fall is given a second to finish.
    health->TakeDamage(1000);
    EXPECT_TRUE(GameManager::levelFailInProgress);
    world.Step(1);
    EXPECT_TRUE(hero->GetComponent<character::DeathPose>()->IsFallen());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky::game
