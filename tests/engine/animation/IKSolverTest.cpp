/*
 * Checks two functions of IKSolver: FromTo on a table of direction pairs, and SolveLimb on a small
 * hip, knee and foot chain. Both are judged by where vectors and joints end up, within a
 * tolerance.
 */
#include "engine/animation/IKSolver.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(IKSolverTest, FromToTurnsOneDirectionOntoAnotherEvenStraightBack) {
    // Opposite directions allow a whole ring of turning axes, so the test asks where the direction
    // lands and not which axis was used. Lengths differ because they must play no part.
    const glm::vec3 cases[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                  {{0, 0, 2}, {0, 0, 5}},
                                  {{1, 0, 0}, {-3, 0, 0}},
                                  {{0, 1, 0}, {0, -1, 0}},
                                  {{0.3f, -0.2f, 0.9f}, {-0.3f, 0.2f, -0.9f}},
                                  {{1, 2, 3}, {-2, 0.5f, 1}}};
    for (const auto& c : cases) {
        const glm::quat q = IKSolver::FromTo(c[0], c[1]);
        EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
        EXPECT_TRUE(test::Near(q * glm::normalize(c[0]), glm::normalize(c[1]), 1e-4f));
    }
}

TEST(IKSolverTest, AStraightLimbBendsTowardsItsUpperBonesForward) {
    test::TestWorld world;
    Transform& hip = world.Make("Hip").GetTransform();
    Transform& knee = world.Make("Knee", &hip).GetTransform();
    Transform& foot = world.Make("Foot", &knee).GetTransform();
    hip.SetPosition({0, 1, 0});
    knee.SetLocalPosition({0, -0.5f, 0});
    foot.SetLocalPosition({0, -0.5f, 0});
    // The bones measure 0.5 each and hip to target is 0.8, so the knee must leave the line by
    // sqrt(0.25 - 0.16) = 0.3. A straight limb has no bend plane of its own.
    IKSolver::SolveLimb(hip, knee, foot, {0, 0.2f, 0}, 1, glm::quat(1, 0, 0, 0), 0);
    EXPECT_TRUE(test::Near(foot.GetPosition(), glm::vec3(0, 0.2f, 0), 1e-4f));
    EXPECT_GT(knee.GetPosition().z, 0.2f);  // the knee comes forward (+Z), as knees do
    EXPECT_NEAR(knee.GetPosition().x, 0.f, 1e-5f);
}

}  // namespace
}  // namespace sky
