// The pedestrian template's figure: its looks share joints that the pedestrian clips pose, a walk
// while it goes, a fall when it dies.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "EnemyTestKit.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationWorld.h"
#include "kits/vehicle/PedestrianControl.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

// The size of the joint's whole turn away from its unrotated pose, about whatever axis. It carries
// no sign, so tests that need a direction read an Euler angle instead.
float Degrees(const Transform& joint) {
    return glm::degrees(glm::angle(joint.GetLocalRotation()));
}

class PedestrianFigureTest : public ::testing::Test {
protected:
    PedestrianFigureTest() {
        sky::test::MakeGround(80);
        // Members are built before this body runs, so the pedestrian already exists when the floor
        // is made and baked. No frame has run yet, so the mesh is there before it first moves.
        EXPECT_TRUE(NavigationWorld::Get().Bake());
    }
    /// The look shown, once the pedestrian has picked one.
    [[nodiscard]] Transform& Look() const {
        const Transform& root = walker.GetTransform();
        for (int i = 0; i < root.GetChildCount(); ++i)
            if (root.GetChild(i).GetGameObject().IsActiveSelf()) return root.GetChild(i);
        // ADD_FAILURE records the failure but does not leave the function, so a reference still
        // has to be returned, and the root serves for that.
        ADD_FAILURE() << "no look shown";
        return const_cast<Transform&>(root);
    }
    [[nodiscard]] vehicle::PedestrianControl& Control() const {
        return *walker.GetComponent<vehicle::PedestrianControl>();
    }

    sky::test::TestWorld world;
    GameObject& walker = test::Spawn("Pedestrian", {0, 0, 0});
};

TEST_F(PedestrianFigureTest, TheLegsSwingWhileItWalksAndTheLooksNotShownAreLeftAlone) {
    // Set before the first frame. Short pauses and a wide radius fill the six seconds below with
    // enough walking to measure.
    Control().idleTime = {0.5f, 0.5f};
    Control().walkRadius = 20;
    world.Frames(2);
    Transform& look = Look();
    Transform* hip = look.Find("HipR");
    Transform* knee = look.Find("HipR/KneeR");
    ASSERT_TRUE(hip && knee);
    // The extremes start beyond or at the ends of what an Euler angle can give, so the first
    // sample replaces them.
    float lowest = 180, highest = -180, bentMost = 0;
    int walking = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        world.Frames(1);
        // A frame counts only when the control is walking and the animator is in its Walk state
        // too; otherwise poses from standing would mix into the swing.
        if (!Control().IsWalking() || walker.GetComponent<Animator>()->GetCurrentStateInfo(0).nameHash !=
                                          Animator::StringToHash("Walk"))
            continue;
        ++walking;
        const float swing = glm::degrees(glm::eulerAngles(hip->GetLocalRotation()).x);
        lowest = std::min(lowest, swing);
        highest = std::max(highest, swing);
        bentMost = std::max(bentMost, Degrees(*knee));
    }
    // Without enough walking frames the extremes would say nothing about the gait, so the test
    // stops here.
    ASSERT_GT(walking, 60);
    EXPECT_LT(lowest, -15) << "the leg swings forward";
    EXPECT_GT(highest, 12) << "and back";
    EXPECT_GT(bentMost, 25) << "the knee bends as it passes";
    const Transform& root = walker.GetTransform();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const Transform& other = root.GetChild(i);
        if (&other == &look) continue;
        // An exact comparison holds because a joint that no clip has written keeps its unrotated
        // pose.
        EXPECT_EQ(Degrees(*other.Find("HipR")), 0) << other.GetName() << " is not shown and not posed";
    }
}

TEST_F(PedestrianFigureTest, ADeathThrowsTheArmsUpAsTheBodyFalls) {
    world.Frames(2);
    Transform* shoulder = Look().Find("ShoulderR");
    ASSERT_NE(shoulder, nullptr);
    // Shows that the arm hangs low beforehand, so the wide angle after the death comes from the
    // fall.
    EXPECT_LT(Degrees(*shoulder), 30);
    Control().Die();
    world.Step(0.5);
    const Animator& animator = *walker.GetComponent<Animator>();
    EXPECT_TRUE(animator.IsEnabled());
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Fall"));
    EXPECT_GT(Degrees(*shoulder), 90);
    // An up vector with y below 0.9 means a tilt of more than about 26 degrees.
    EXPECT_LT(walker.GetTransform().GetUp().y, 0.9f) << "the body itself still topples";
}

}  // namespace
}  // namespace sky::game
