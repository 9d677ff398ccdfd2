// The ray tree follows moving objects however many steps pass between rays.
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// Whether a ray along +X at height `y` (from x = -50) meets `body`.
bool RayAtHeightHits(float y, const Rigidbody& body) {
    RaycastHit hit;
    return Physics::Raycast({-50, y, 0}, {1, 0, 0}, hit, 100) && hit.rigidbody == &body;
}

TEST(QueryTreeTest, RaysFindAFallingBodyWhereItIsHoweverManyStepsPassedWithoutRays) {
    for (const int steps : {1, 4, 25, 60}) {
        test::TestWorld world({}, 50);
        Rigidbody& ball = test::MakeBall("Ball", {0, 100, 0});
        world.Frames(1);
        ASSERT_TRUE(RayAtHeightHits(100, ball));
        ball.SetVelocity({0, -40, 0});
        world.Frames(steps);
        const float y = ball.GetPosition().y;
        ASSERT_LT(y, 99.5f) << steps << " steps";
        EXPECT_TRUE(RayAtHeightHits(y, ball)) << steps << " steps";
        EXPECT_FALSE(RayAtHeightHits(100, ball)) << steps << " steps";
    }
}

TEST(QueryTreeTest, RaysFindABodyMovedFarByItsTransformAndNoLongerWhereItWas) {
    test::TestWorld world({}, 50);
    Rigidbody& ball = test::MakeBall("Ball", {0, 10, 0}, 0.5f, 1, false);
    world.Frames(3);
    ASSERT_TRUE(RayAtHeightHits(10, ball));
    // A long glide first, so the ball's leaf reaches well ahead of it, then a jump back.
    ball.SetVelocity({0, 20, 0});
    world.Frames(10);
    ball.GetTransform().SetPosition({0, -30, 0});
    world.Frames(1);
    EXPECT_TRUE(RayAtHeightHits(ball.GetPosition().y, ball));
    EXPECT_FALSE(RayAtHeightHits(10, ball));
}

}  // namespace
}  // namespace sky
