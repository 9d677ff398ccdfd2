/*
 * Checks how IkControll turns its switch and its target transforms into IK weights and positions
 * on the Animator, and how its look-at shares the head with HeadTrack. The tests set fields on the
 * component, run frames so that the animator's IK pass takes them up, and then read back the
 * weights or the way the head really points. The order matters: a target or switch set after the
 * last frame has no effect yet.
 */
#include "game/core/IkControll.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "kits/character/HeadTrack.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The hero (whose animator controller asks for an IK pass) with IkControll and a few targets.
class IkControllTest : public ::testing::Test {
protected:
    IkControllTest() {
        // The IK pass comes from this controller; without it the weights below would not be
        // driven.
        animator.controller = world.Load<AnimatorController>("HeroAnimator");
        handR.GetTransform().SetPosition({0.4f, 1.2f, 0.5f});
        handL.GetTransform().SetPosition({-0.4f, 1.2f, 0.5f});
        look.GetTransform().SetPosition({0, 1.7f, 5});
        world.Frames(1);
    }
    [[nodiscard]] float Weight(AvatarIKGoal g) const { return animator.GetIKPositionWeight(g); }

    // The world comes first because the members below are made through it, and hero comes before
    // the two components added to it.
    sky::test::TestWorld world;
    GameObject& hero = world.Make("Hero");
    Animator& animator = hero.AddComponent<Animator>();
    IkControll& ik = hero.AddComponent<IkControll>();
    GameObject& handR = world.Make("GripR");
    GameObject& handL = world.Make("GripL");
    GameObject& look = world.Make("Mirror");
};

TEST_F(IkControllTest, OnlyTheSetTargetsPinTheirLimbsAndOffDropsTheLimbsAndLetsTheHeadGo) {
    // A foot without a target gets a weight by hand, to show whether the component touches limbs
    // it was given nothing for.
    animator.SetIKPositionWeight(AvatarIKGoal::LeftFoot, 0.3f);
    ik.ikActive = true;
    ik.rightHandObj = &handR.GetTransform();
    ik.leftHandObj = &handL.GetTransform();
    ik.headLookAt = &look.GetTransform();
    world.Frames(1);
    EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::RightHand), 1.f);
    EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(AvatarIKGoal::LeftHand), 1.f);
    EXPECT_TRUE(
        sky::test::Near(animator.GetIKPosition(AvatarIKGoal::LeftHand), glm::vec3(-0.4f, 1.2f, 0.5f)));
    EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::LeftFoot), 0.3f);  // no target: left as it was
    EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::RightFoot), 0.f);
    EXPECT_FLOAT_EQ(animator.GetLookAtWeight(), 1.f);
    EXPECT_TRUE(sky::test::Near(animator.GetLookAtPosition(), glm::vec3(0, 1.7f, 5)));

    ik.ikActive = false;
    world.Frames(1);
    // Switching off clears all four limbs, including the left foot whose 0.3 was left alone while
    // the component was active.
    for (AvatarIKGoal g :
         {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        EXPECT_FLOAT_EQ(Weight(g), 0.f);
        EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(g), 0.f);
    }
    EXPECT_FLOAT_EQ(animator.GetLookAtWeight(), 0.f) << "a look-at left behind would hold the head for good";
}

TEST_F(IkControllTest, TheIkLookAtHoldsTheHeadOverHeadTrackingWhileItHasWeightAndTrackingTakesOverAfter) {
    GameObject& head = world.Make("Head", &hero.GetTransform());
    head.GetTransform().SetLocalPosition({0, 1.7f, 0});
    animator.rig.head = &head.GetTransform();
    auto& track = hero.AddComponent<character::HeadTrack>();
    track.head = &head.GetTransform();
    GameObject& right = world.Make("Passer-by");
    // Level with the head and 45 degrees to its right, while the mirror goes 45 degrees to its
    // left. The two directions are at right angles, so the head cannot score above 0.99 for both.
    right.GetTransform().SetPosition({5, 1.7f, 5});
    track.target = &right.GetTransform();
    look.GetTransform().SetPosition({-5, 1.7f, 5});  // ahead and to the left
    // The cosine of the angle between the head's forward and the direction to the object: 1 is
    // straight at it, and 0.99 is about 8 degrees off.
    const auto facing = [&](const GameObject& what) {
        const glm::vec3 to = what.GetTransform().GetPosition() - head.GetTransform().GetPosition();
        return glm::dot(head.GetTransform().GetForward(), glm::normalize(to));
    };
    world.Step(0.5);
    EXPECT_GT(facing(right), 0.99f) << "on its own, head tracking turns the head";

    ik.ikActive = true;
    ik.headLookAt = &look.GetTransform();
    // Half a second gives the head time to swing across from one mark to the other.
    world.Step(0.5);
    EXPECT_GT(facing(look), 0.99f) << "the IK look-at wins, though head tracking runs after it";
    // Tracking keeps its target all along; it gives way while held, which is why it can resume
    // below without being set up again.
    EXPECT_TRUE(track.IsHeldByIK());

    ik.ikActive = false;
    world.Step(0.5);
    EXPECT_FALSE(track.IsHeldByIK());
    EXPECT_GT(facing(right), 0.99f) << "let go, the head is tracking's again";
}

}  // namespace
}  // namespace sky::game
