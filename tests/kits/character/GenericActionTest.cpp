/*
 * Exercises one-shot character actions: starting a named animator state, raising start and end
 * events, and keeping the hero occupied in between. The fixture puts a hero on open ground with an
 * animator controller built in code and gives it two actions, so that one can block the other.
 * Tests move time by stepping the world, then read the actions, the animator and the two event
 * counters.
 */
#include "kits/character/GenericAction.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "support/Builders.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::character {
namespace {

using sky::test::MakeGround;
using sky::test::MakeHero;

/// A hero whose animator has a half-second "RopeFly" clip and a one-second "Taunt" clip.
class GenericActionTest : public ::testing::Test {
protected:
    GenericActionTest() {
        MakeGround(200);
        AnimatorLayer layer;
        layer.name = "Base";
        layer.states = {AnimatorState{"Idle", 1, 1, true}, AnimatorState{"RopeFly", 0.5f, 1, false},
                        AnimatorState{"Taunt", 1, 1, false}};
        controller.layers.push_back(layer);
        LoadContext ctx("test controller");
        EXPECT_TRUE(controller.Prepare(ctx)) << ctx.Error();
        animator.controller = &controller;
        ropeFly.animationState = "RopeFly";
        taunt.animationState = "Taunt";
        ropeFly.onStart.AddListener([this] { ++starts; });
        ropeFly.onEnd.AddListener([this] { ++ends; });
        // The world runs briefly first, so no test body acts on a scene that has not been stepped
        // yet.
        world.Step(0.2);
    }
    // Keys are injected through static calls, so W is released here even if an assertion ends a
    // test early; a held key could otherwise reach the next test.
    ~GenericActionTest() override { Input::InjectKey(KeyCode::W, false); }

    // Members are built in declaration order, and MakeHero and the components below need a world
    // to exist already.
    test::TestWorld world{{}, 50};
    AnimatorController controller;
    GameObject& hero = MakeHero();
    Animator& animator = hero.AddComponent<Animator>();
    GenericAction& ropeFly = hero.AddComponent<GenericAction>();
    GenericAction& taunt = hero.AddComponent<GenericAction>();
    int starts = 0;
    int ends = 0;
};

TEST_F(GenericActionTest, PlaysItsStateUntilTheClipHasPlayedOnce) {
    ASSERT_TRUE(ropeFly.PlayAction("RopeFly"));
    EXPECT_TRUE(ropeFly.IsPlaying());
    EXPECT_EQ(ropeFly.GetCurrentActionName(), "RopeFly");
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("RopeFly"));
    EXPECT_EQ(starts, 1);
    world.Step(0.3);
    EXPECT_TRUE(ropeFly.IsPlaying());
    // That makes 0.7 s in all, past the half-second clip, while the 0.3 s before it fell short.
    world.Step(0.4);
    EXPECT_FALSE(ropeFly.IsPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Log::Captured().size(), 0u);
}

TEST_F(GenericActionTest, RefusesWhilePlayingWhileTheCharacterIsBusyAndWithoutAnimation) {
    ASSERT_TRUE(ropeFly.PlayAction("RopeFly"));
    EXPECT_FALSE(ropeFly.PlayAction("RopeFly"));  // already playing: not restarted
    EXPECT_FALSE(taunt.Play());                   // the hero is busy in the rope flight
    // The second argument names an action to leave out of the check: with ropeFly left out nothing
    // else is playing, so the hero counts as free.
    EXPECT_TRUE(GenericAction::IsCharacterBusy(hero, nullptr));
    EXPECT_FALSE(GenericAction::IsCharacterBusy(hero, &ropeFly));
    EXPECT_EQ(starts, 1);
    world.Step(0.7);
    EXPECT_TRUE(taunt.Play());  // free again

    GenericAction& empty = world.Make("Other").AddComponent<GenericAction>();
    EXPECT_FALSE(empty.PlayAction("RopeFly"));  // nothing configured to play
    EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(GenericActionTest, HoldsTheHeroStillWhilePlayingAndStopEndsIt) {
    // The set duration outlasts the half-second clip, so the action still holds the hero through
    // the whole second of walking input below.
    ropeFly.actionDuration = 5;
    ASSERT_TRUE(ropeFly.Play());
    Input::InjectKey(KeyCode::W, true);
    world.Step(1.0);
    EXPECT_NEAR(hero.GetTransform().GetPosition().z, 0, 0.05f);
    ropeFly.StopAction();
    // The end event comes from within StopAction, with no world step needed.
    EXPECT_EQ(ends, 1);
    world.Step(0.5);
    EXPECT_GT(hero.GetTransform().GetPosition().z, 0.5f);
}

}  // namespace
}  // namespace sky::character
