/*
 * Drives a hero with injected keys and direct requests, then measures where his body ends up, what
 * it cost him and what his animator was told. Keys and jump requests pass through the input
 * component to the controller, which moves the body as the world steps, so a test must advance the
 * world before reading a position. Health and stamina changes are read back at once, with no frame
 * between. The parameterized tests reuse the same fixture for walking directions and for the ways
 * of holding the hero still.
 */
#include "kits/character/ThirdPersonController.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "CharacterTestKit.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "kits/character/ThirdPersonInput.h"
#include "support/Builders.h"
#include "support/Near.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::character {
namespace {

using sky::test::MakeGround;
using sky::test::MakeHero;
using sky::test::Near;

// Drops the height, so that small vertical movement on the ground doesn't count as walking or tilt
// a compared direction.
glm::vec3 Flat(glm::vec3 v) {
    v.y = 0;
    return v;
}

/// 50 fps, so each frame is one physics step; a ground and a hero standing on it.
class ThirdPersonControllerTest : public ::testing::Test {
protected:
    ThirdPersonControllerTest() {
        MakeGround(200);
        world.Step(0.2);  // let the hero settle on the ground
    }
    ~ThirdPersonControllerTest() override {
        for (KeyCode key : {KeyCode::W, KeyCode::A, KeyCode::D, KeyCode::Space})
            Input::InjectKey(key, false);
    }
    /// Presses a key for one frame.
    void Tap(KeyCode key) {
        // The frame has to run between press and release, so that the world is stepped once with
        // the key down.
        Input::InjectKey(key, true);
        world.Frames(1);
        Input::InjectKey(key, false);
    }

    // Members are built in this order: the world must exist before the hero is made, and the hero
    // before his controller is looked up.
    test::TestWorld world{{}, 50};
    GameObject& hero = MakeHero();
    ThirdPersonController& tpc = *hero.GetComponent<ThirdPersonController>();
};

struct WalkCase {
    const char* name;
    float cameraYaw;  // degrees; NaN: no main camera
    KeyCode key;
    // Must be a level unit vector in world space, because the test compares dot products with it
    // against 0.99.
    glm::vec3 expected;
};

class WalkDirectionTest : public ThirdPersonControllerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkDirectionTest, WalksRelativeToTheCameraAndTurnsTowardWhereItGoes) {
    const WalkCase& c = GetParam();
    // NaN compares unequal even to itself, so only isnan can recognise the case without a camera.
    if (!std::isnan(c.cameraYaw)) {
        GameObject& cam = world.Make("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 2, -4});
        cam.GetTransform().SetEulerAngles({15, c.cameraYaw, 0});  // pitched down: steering stays level
        cam.AddComponent<Camera>();
    }
    ASSERT_TRUE(tpc.IsGrounded());
    const glm::vec3 start = hero.GetTransform().GetPosition();
    Input::InjectKey(c.key, true);
    world.Step(1.0);
    const glm::vec3 moved = Flat(hero.GetTransform().GetPosition() - start);
    // Over one second the distance equals the mean speed. The lower bound is 0.72 of walkSpeed,
    // which leaves room for getting up to speed and turning; the upper one allows 10 percent
    // extra.
    EXPECT_GT(glm::length(moved), 0.8f * tpc.walkSpeed * 0.9f);
    EXPECT_LT(glm::length(moved), 1.1f * tpc.walkSpeed);
    // A dot product of 0.99 allows about 8 degrees between the two directions.
    EXPECT_GT(glm::dot(glm::normalize(moved), c.expected), 0.99f);
    EXPECT_GT(glm::dot(Flat(hero.GetTransform().GetForward()), c.expected), 0.99f);
    EXPECT_NEAR(hero.GetTransform().GetPosition().y, 0, 0.05f);  // stays on the ground
}

// Without a camera the keys follow the world axes, so W is +Z. With one they follow its yaw: at 90
// degrees the camera looks along +X, so W gives +X. At 180 it looks along -Z, which puts its left
// at +X, so A gives +X and S, away from the view, gives +Z.
INSTANTIATE_TEST_SUITE_P(HeroKeys, WalkDirectionTest,
                         ::testing::Values(WalkCase{"NoCameraForward", NAN, KeyCode::W, {0, 0, 1}},
                                           WalkCase{"NoCameraRight", NAN, KeyCode::D, {1, 0, 0}},
                                           WalkCase{"CameraTurnedRightForward", 90, KeyCode::W, {1, 0, 0}},
                                           WalkCase{"CameraTurnedRoundLeft", 180, KeyCode::A, {1, 0, 0}},
                                           WalkCase{"CameraTurnedRoundBack", 180, KeyCode::S, {0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThirdPersonControllerTest, RunningIsFasterAndSpendsStaminaWhileWalkingDoesNot) {
    GameObject& runner = MakeHero({3, 0, 0}, "Runner");
    // Both heroes respond to the same W key, so sprinting is the only difference set between them
    // and the first hero serves as the walking reference.
    runner.GetComponent<ThirdPersonInput>()->SetSprintInput(true);
    world.Step(0.2);
    Input::InjectKey(KeyCode::W, true);
    world.Step(1.0);
    const float walked = hero.GetTransform().GetPosition().z;
    const float ran = runner.GetTransform().GetPosition().z;
    EXPECT_GT(ran, 1.8f * walked);
    const auto& runnerTpc = *runner.GetComponent<ThirdPersonController>();
    EXPECT_LT(runnerTpc.GetStamina(), runnerTpc.GetMaxStamina() - 5);
    EXPECT_FLOAT_EQ(tpc.GetStamina(), tpc.GetMaxStamina());
}

TEST_F(ThirdPersonControllerTest, JumpsFromTheGroundOnlyAndSpendsStamina) {
    float peak = 0;
    // Steps frame by frame, since the top of a jump would be missed by looking only at the end.
    // The factor 50 matches the world's frame rate: 0.25 s becomes 12 frames, as the cast drops
    // the half. The peak restarts with each call.
    auto track = [&](double seconds) {
        peak = 0;
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            world.Frames(1);
            peak = std::max(peak, hero.GetTransform().GetPosition().y);
        }
    };
    Tap(KeyCode::Space);
    track(0.25);
    EXPECT_FALSE(tpc.IsGrounded());
    EXPECT_TRUE(tpc.IsJumping());
    // The exact match also shows that nothing has been regained this soon after the jump.
    EXPECT_FLOAT_EQ(tpc.GetStamina(), tpc.GetMaxStamina() - tpc.jumpStaminaCost);
    // Asking again in the air does nothing: the flight is that of one jump (apex v^2 / 2g).
    hero.GetComponent<ThirdPersonInput>()->RequestJump();
    // Long enough to cover the rest of the flight and the landing, which the grounded check below
    // relies on.
    track(1.5);
    const float apex = tpc.jumpForce * tpc.jumpForce / (2 * 9.81f);
    EXPECT_NEAR(peak, apex, 0.15f);
    EXPECT_TRUE(tpc.IsGrounded());
    // Back on the ground it jumps again.
    Tap(KeyCode::Space);
    track(0.4);
    EXPECT_GT(peak, 0.5f * apex);
}

struct HoldCase {
    const char* name;
    // Puts the hero into the state under test; it runs before his position is noted and before any
    // key goes down.
    std::function<void(GameObject&)> hold;
};

class StandStillTest : public ThirdPersonControllerTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(StandStillTest, StaysPutUnderInput) {
    GetParam().hold(hero);
    const glm::vec3 start = hero.GetTransform().GetPosition();
    Input::InjectKey(KeyCode::W, true);
    world.Step(1.0);
    // W is still held here, so the jump is asked for on top of the walking input.
    Tap(KeyCode::Space);
    world.Step(0.5);
    EXPECT_TRUE(Near(hero.GetTransform().GetPosition(), start, 0.05f));
}

// Each case blocks movement at a different place: the controller switched off, its movement lock,
// the input's own lock, and death, where -1000 far exceeds the hero's 100 health.
INSTANTIATE_TEST_SUITE_P(
    HeroHolds, StandStillTest,
    ::testing::Values(
        HoldCase{"ControllerDisabled",
                 [](GameObject& h) { h.GetComponent<ThirdPersonController>()->SetEnabled(false); }},
        HoldCase{"MovementLocked",
                 [](GameObject& h) { h.GetComponent<ThirdPersonController>()->lockMovement = true; }},
        HoldCase{"InputLocked", [](GameObject& h) { h.GetComponent<ThirdPersonInput>()->lockInput = true; }},
        HoldCase{"Dead",
                 [](GameObject& h) { h.GetComponent<ThirdPersonController>()->ChangeHealth(-1000); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThirdPersonControllerTest, DisablingMidWalkStopsTheBody) {
    Input::InjectKey(KeyCode::W, true);
    world.Step(0.5);
    // W stays down, and the body already has speed. Merely ceasing to steer would let it coast on,
    // so disabling has to stop it as well.
    tpc.SetEnabled(false);
    const float z = hero.GetTransform().GetPosition().z;
    world.Step(0.5);
    EXPECT_NEAR(hero.GetTransform().GetPosition().z, z, 0.05f);
}

TEST_F(ThirdPersonControllerTest, OnScreenJumpAskedWhileInputIsOffIsForgotten) {
    // As in a vehicle seat: the jump button pressed while the input is off must not fire later.
    auto& input = *hero.GetComponent<ThirdPersonInput>();
    input.SetEnabled(false);
    input.RequestJump();
    // One frame passes with the input off, so the request is dropped during the off time or on
    // enabling, not by a later call.
    world.Frames(1);
    input.SetEnabled(true);
    // A request that survived would show by now: the fresh one below has him off the ground within
    // 0.2 s.
    world.Step(0.3);
    EXPECT_TRUE(tpc.IsGrounded());
    EXPECT_NEAR(hero.GetTransform().GetPosition().y, 0, 0.05f);
    input.RequestJump();
    world.Step(0.2);
    EXPECT_FALSE(tpc.IsGrounded());
}

TEST_F(ThirdPersonControllerTest, ReadsAndChangesHealthAndStaminaOfItsObject) {
    EXPECT_EQ(tpc.GetMaxHealth(), 100);
    tpc.ChangeHealth(-30);
    tpc.ChangeStamina(-40);
    EXPECT_EQ(tpc.GetHealth(), 70);
    EXPECT_FLOAT_EQ(tpc.GetStamina(), 60);
    // The continue button refills both by their maxima.
    tpc.ChangeHealth(tpc.GetMaxHealth());
    // The maximum is added on top of what is left, 60 + 100 here, and the result is capped at 100.
    tpc.ChangeStamina(static_cast<int>(tpc.GetMaxStamina()));
    EXPECT_EQ(tpc.GetHealth(), 100);
    EXPECT_FLOAT_EQ(tpc.GetStamina(), 100);
    EXPECT_FALSE(tpc.IsDead());
    tpc.ChangeHealth(-100);
    EXPECT_TRUE(tpc.IsDead());

    // A controller on an object without them gets its own at start.
    GameObject& bare = world.Make("Bare");
    // This object has a body but no health or stamina component, so the values of 100 below come
    // from the ones the controller adds.
    bare.AddComponent<Rigidbody>();
    auto& bareTpc = bare.AddComponent<ThirdPersonController>();
    world.Frames(1);
    EXPECT_EQ(bareTpc.GetMaxHealth(), 100);
    EXPECT_FLOAT_EQ(bareTpc.GetMaxStamina(), 100);
}

TEST_F(ThirdPersonControllerTest, DrivesOnlyTheAnimatorParametersItsControllerHas) {
    // IsSprinting has the wrong type: the controller leaves it alone.
    AnimatorController controller;
    std::string error;
    ASSERT_TRUE(testkit::MakeIdleController(controller,
                                            {{"InputMagnitude", AnimatorParameterType::Float, 0},
                                             {"IsGrounded", AnimatorParameterType::Bool, 0},
                                             {"IsSprinting", AnimatorParameterType::Float, 0}},
                                            error))
        << error;
    // The hero has already run for 0.2 s, so the controller must cope with an animator that
    // appears after its start.
    auto& animator = hero.AddComponent<Animator>();
    animator.controller = &controller;
    // Drops messages from the setup, so that the final check sees just those logged while the
    // parameters are driven.
    Log::ClearCaptured();

    Input::InjectKey(KeyCode::W, true);
    world.Step(0.5);
    // Walking reports half magnitude.
    EXPECT_FLOAT_EQ(animator.GetFloat("InputMagnitude"), 0.5f);
    EXPECT_TRUE(animator.GetBool("IsGrounded"));
    EXPECT_FLOAT_EQ(animator.GetFloat("IsSprinting"), 0);
    Input::InjectKey(KeyCode::W, false);
    world.Step(0.2);
    EXPECT_FLOAT_EQ(animator.GetFloat("InputMagnitude"), 0);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty log.
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front().text;
}

TEST_F(ThirdPersonControllerTest, ABlowShovesTheHeroAwayFromItsSourceBrieflyAndTheKillingBlowIsNoFlinch) {
    AnimatorController controller;
    std::string error;
    ASSERT_TRUE(testkit::MakeIdleController(controller, {{"TakeDamage", AnimatorParameterType::Trigger, 0}}, error))
        << error;
    auto& animator = hero.AddComponent<Animator>();
    animator.controller = &controller;
    auto& health = *hero.GetComponent<HealthController>();
    tpc.hitKnockback = 0.45f;
    const glm::vec3 start = hero.GetTransform().GetPosition();

    // A shot landing on his right (+X) pushes him left, a little, and he comes to rest.
    health.TakeDamage(10, nullptr, start + glm::vec3(0.4f, 1, 0));
    // Read before any frame runs, so the trigger has to be set within TakeDamage itself. It is
    // then cleared by hand.
    EXPECT_TRUE(animator.GetBool("TakeDamage"));
    animator.ResetTrigger("TakeDamage");
    world.Step(0.3);
    const glm::vec3 shoved = Flat(hero.GetTransform().GetPosition() - start);
    EXPECT_LT(shoved.x, -0.3f);
    EXPECT_NEAR(shoved.z, 0, 0.05f);
    world.Step(0.5);
    const float rest = hero.GetTransform().GetPosition().x;
    // Between 0.3 s and 0.8 s he may still drift up to 0.25; in the half second after that he must
    // not move at all, within 0.001.
    EXPECT_NEAR(rest - start.x, shoved.x, 0.25f) << "a shove, not a slide";
    world.Step(0.5);
    EXPECT_NEAR(hero.GetTransform().GetPosition().x, rest, 1e-3f);

    // No source, no shove; with hitKnockback 0, no shove either.
    health.TakeDamage(10);
    tpc.hitKnockback = 0;
    health.TakeDamage(10, nullptr, start);
    world.Step(0.3);
    EXPECT_NEAR(hero.GetTransform().GetPosition().x, rest, 1e-3f);

    // Clears what the two lesser blows may have raised, so that a set trigger below could only
    // come from the killing one.
    animator.ResetTrigger("TakeDamage");
    health.TakeDamage(1000, nullptr, start);
    EXPECT_TRUE(tpc.IsDead());
    EXPECT_FALSE(animator.GetBool("TakeDamage")) << "the killing blow plays the fall, not a flinch";
}

}  // namespace
}  // namespace sky::character
