/*
 * Puts a hero in front of a block and plays key presses to check when he grabs the wall, climbs,
 * tops out and lets go. The fixture counts the enter and exit events, and the body must be
 * kinematic for as long as he climbs. Keys are read while frames run, so each injected press needs
 * a frame or a step to take effect, whereas TryEnterClimb and ExitClimb act at once.
 */
#include "kits/character/FreeClimb.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "kits/character/ThirdPersonController.h"
#include "support/Builders.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::character {
namespace {

using sky::test::MakeBox;
using sky::test::MakeGround;
using sky::test::MakeHero;

/// A hero facing a 4 unit high block whose face is 0.8 ahead of him.
class FreeClimbTest : public ::testing::Test {
protected:
    // The block is 6 deep around z 3.8, so its near face is at 3.8 - 3 = 0.8, and 4 high around y
    // 2, so it reaches from the ground to 4. The closing step gives the hero time to settle before
    // a test begins.
    explicit FreeClimbTest(const std::string& wallTag = "FreeClimb") {
        MakeGround(200);
        MakeBox("Block", {0, 2, 3.8f}, {6, 4, 6}).GetGameObject().SetTag(wallTag);
        climb.onEnterClimb.AddListener([this] { ++entered; });
        climb.onExitClimb.AddListener([this] { ++exited; });
        world.Step(0.2);
    }
    // Injected keys belong to the static Input and not to the world, so a key left down, also by a
    // test that stopped early, would still be held in the next one.
    ~FreeClimbTest() override {
        for (KeyCode key : {KeyCode::W, KeyCode::S, KeyCode::E, KeyCode::Space})
            Input::InjectKey(key, false);
    }

    test::TestWorld world{{}, 50};
    GameObject& hero = MakeHero();
    FreeClimb& climb = hero.AddComponent<FreeClimb>();
    Rigidbody& body = *hero.GetComponent<Rigidbody>();
    int entered = 0;
    int exited = 0;
};

// The tag goes through the constructor because the wall is already built and tagged there.
class FreeClimbTagTest : public FreeClimbTest, public ::testing::WithParamInterface<const char*> {
protected:
    FreeClimbTagTest() : FreeClimbTest(GetParam()) {}
};

TEST_P(FreeClimbTagTest, GrabsTheWallOnlyWhenItIsTaggedFreeClimb) {
    const bool climbable = std::string(GetParam()) == "FreeClimb";
    EXPECT_EQ(climb.TryEnterClimb(), climbable);
    // The climb key tries every frame while held.
    Input::InjectKey(KeyCode::E, true);
    world.Step(0.2);
    EXPECT_EQ(climb.IsClimbing(), climbable);
    // On a climbable wall the direct call has already entered, so the held key must not raise the
    // event a second time.
    EXPECT_EQ(entered, climbable ? 1 : 0);
    EXPECT_EQ(body.isKinematic, climbable);
}

INSTANTIATE_TEST_SUITE_P(WallTags, FreeClimbTagTest, ::testing::Values("FreeClimb", "Untagged", "Ground"));

TEST_F(FreeClimbTest, ClimbsUpTheWallAndOverTheTop) {
    Input::InjectKey(KeyCode::E, true);
    world.Frames(1);
    Input::InjectKey(KeyCode::E, false);
    ASSERT_TRUE(climb.IsClimbing());
    EXPECT_NEAR(hero.GetTransform().GetPosition().z, 0.8f - climb.wallOffset, 1e-3f);

    Input::InjectKey(KeyCode::W, true);
    world.Step(0.5);
    EXPECT_TRUE(climb.IsClimbing());
    // Half a second upwards at climbSpeed, starting from the ground.
    EXPECT_NEAR(hero.GetTransform().GetPosition().y, 0.5f * climb.climbSpeed, 0.1f);
    world.Step(1.5);
    // The head passed the top: the hero stands on the block, free again.
    EXPECT_FALSE(climb.IsClimbing());
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(body.isKinematic);
    Input::InjectKey(KeyCode::W, false);
    world.Step(0.5);
    // Standing at the block's height of 4 and beyond its face at 0.8: he is on top, not hanging at
    // the edge.
    EXPECT_NEAR(hero.GetTransform().GetPosition().y, 4, 0.05f);
    EXPECT_GT(hero.GetTransform().GetPosition().z, 0.8f);
    EXPECT_TRUE(hero.GetComponent<ThirdPersonController>()->IsGrounded());
}

TEST_F(FreeClimbTest, JumpingAtTheWallGrabsIt) {
    GameObject& jumper = MakeHero({1.5f, 0, -1.5f}, "Jumper");  // 2.3 from the climbable wall
    auto& jumperClimb = jumper.AddComponent<FreeClimb>();
    world.Step(0.2);
    // Keys reach both heroes, as the input is shared, so the first one walks and jumps along with
    // the jumper.
    Input::InjectKey(KeyCode::W, true);
    world.Step(0.3);
    EXPECT_FALSE(jumperClimb.IsClimbing());  // walking up to the wall does not grab it
    climb.climbWhenJumping = false;          // the first hero jumps in place and must not grab
    Input::InjectKey(KeyCode::Space, true);
    world.Frames(1);
    Input::InjectKey(KeyCode::Space, false);
    world.Step(0.4);
    EXPECT_TRUE(jumperClimb.IsClimbing());
    EXPECT_FALSE(climb.IsClimbing());
}

TEST_F(FreeClimbTest, LetsGoOnExitOrWhenClimbingDownToTheGround) {
    ASSERT_TRUE(climb.TryEnterClimb());
    climb.ExitClimb();
    // A second exit does nothing: the event count stays at 1.
    climb.ExitClimb();
    EXPECT_FALSE(climb.IsClimbing());
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(body.isKinematic);

    ASSERT_TRUE(climb.TryEnterClimb());
    Input::InjectKey(KeyCode::W, true);
    world.Step(0.5);
    Input::InjectKey(KeyCode::W, false);
    Input::InjectKey(KeyCode::S, true);
    // Twice as long down as up, so he is sure to reach the ground, where he lets go without a call
    // to ExitClimb.
    world.Step(1.0);
    EXPECT_FALSE(climb.IsClimbing());
    EXPECT_EQ(exited, 2);
    EXPECT_NEAR(hero.GetTransform().GetPosition().y, 0, 0.2f);
}

}  // namespace
}  // namespace sky::character
