// The hero's locomotion on the shipped animator: the walk at walking speed, and at sprinting speed
// a run that leans, strides out and leaves the ground between steps.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "EnemyTestKit.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "kits/character/ThirdPersonController.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

struct Gait {
    float lean = 0;     // the trunk's forward tilt, degrees
    float swing = 0;    // the widest angle between the thighs, degrees
    float bothUp = -1;  // the most both feet were above the lowest either reached
};

class HeroRunTest : public ::testing::Test {
protected:
    HeroRunTest() {
        sky::test::MakeGround(40);
        hero.GetComponent<character::ThirdPersonController>()->SetEnabled(false);  // the speed is ours
        world.Frames(2);
    }
    /// Plays the locomotion at `speed` (0.5 walking, 1 sprinting) for two seconds and measures it.
    Gait Measure(float speed) {
        Animator& animator = *hero.GetComponent<Animator>();
        animator.SetFloat("InputMagnitude", speed);
        world.Frames(60);  // into the state and through the blend
        const Transform& root = hero.GetTransform();
        const Transform& body = *root.Find("Body");
        const Transform& hipR = *root.Find("HipR");
        const Transform& hipL = *root.Find("HipL");
        const Transform& footR = *root.Find("HipR/KneeR/FootR");
        const Transform& footL = *root.Find("HipL/KneeL/FootL");
        std::vector<std::pair<float, float>> feet;
        Gait g;
        for (int frame = 0; frame < 120; ++frame) {
            world.Frames(1);
            EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Locomotion"));
            g.lean = std::max(g.lean, glm::degrees(glm::eulerAngles(body.GetLocalRotation()).x));
            const glm::vec3 r = hipR.GetLocalRotation() * glm::vec3(0, -1, 0);
            const glm::vec3 l = hipL.GetLocalRotation() * glm::vec3(0, -1, 0);
            g.swing = std::max(g.swing, glm::degrees(std::acos(std::clamp(glm::dot(r, l), -1.f, 1.f))));
            feet.emplace_back(footR.GetPosition().y, footL.GetPosition().y);
        }
        float lowest = 10;
        for (const auto& [r, l] : feet)
            lowest = std::min({lowest, r, l});
        for (const auto& [r, l] : feet)
            g.bothUp = std::max(g.bothUp, std::min(r, l) - lowest);
        return g;
    }

    sky::test::TestWorld world;
    GameObject& hero = test::Spawn("Hero", {0, 0, 0});
};

TEST_F(HeroRunTest, ASprintRunsLeaningInWithALongerStrideAndAFlightPhaseThatTheWalkHasNot) {
    const Gait walk = Measure(0.5f);
    const Gait run = Measure(1);
    EXPECT_LT(walk.lean, 1) << "the walk stands upright";
    EXPECT_GT(run.lean, 7) << "the run leans into it";
    EXPECT_GT(run.swing, walk.swing + 10) << "a longer stride";
    // In flight even the lower foot is well clear of where the feet land; walking, one stays near it.
    EXPECT_GT(run.bothUp, 0.18f);
    EXPECT_LT(walk.bothUp, 0.1f);
}

}  // namespace
}  // namespace sky::game
