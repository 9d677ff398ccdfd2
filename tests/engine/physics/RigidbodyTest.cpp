/*
 * Checks how a rigid body answers pushes, twists, frozen axes, sleep, changes to its public fields
 * and moves of its transform. The tests put balls into a world whose frames each make one physics
 * step, so expected values can be worked out by hand from the step length. Some results are read
 * straight after the call and others after a frame, and that difference is part of what is
 * checked. Where gravity would blur a number, the ball is made without it.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestKit.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::MakeBall;
using test::MakeBox;
using test::Near;

// The length of one step at 50 fps, in seconds; expected velocities and distances are built from
// it.
constexpr float kStep = 0.02f;

/// 50 fps: every frame is exactly one physics step.
class RigidbodyTest : public ::testing::Test {
protected:
    // The 50 here must match kStep, or every expectation computed from kStep would be off.
    test::TestWorld world{{}, 50};
};

// One push and the velocity it should leave on a body that starts at rest.
struct PushCase {
    const char* name;
    ForceMode mode;
    float mass;
    glm::vec3 push;
    glm::vec3 velocityAfterOneStep;
    friend void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
};

// RigidbodyTest is a plain fixture, so the parameter comes in through WithParamInterface as a
// second base.
class ForceModeTest : public RigidbodyTest, public ::testing::WithParamInterface<PushCase> {};

// Pushes a resting ball without gravity once, so the velocity after one frame comes from the push
// alone.
TEST_P(ForceModeTest, OneStepAfterAPushTheVelocityIsWhatTheModeSays) {
    const PushCase& c = GetParam();
    Rigidbody& rb = MakeBall("Ball", {0, 0, 0}, 0.5f, c.mass, false);
    rb.AddForce(c.push, c.mode);
    world.Frames(1);
    const glm::vec3 v = rb.GetVelocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneStep.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocityAfterOneStep.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocityAfterOneStep.z, 1e-4f);
    // A force acts for one step only; later steps keep the velocity.
    world.Frames(3);
    EXPECT_TRUE(Near(rb.GetVelocity(), v));
}

// Force and Impulse divide by the mass, the other two modes do not; Force and Acceleration also
// scale with the step. With mass 2 and a push of 10, Force gives 10 * 0.02 / 2 = 0.1 and Impulse
// 10 / 2 = 5, while Acceleration gives 10 * 0.02 = 0.2.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(PushCase{"Force", ForceMode::Force, 2, {10, 0, 0}, {10 * kStep / 2, 0, 0}},
                      PushCase{"Impulse", ForceMode::Impulse, 2, {10, 0, 0}, {5, 0, 0}},
                      PushCase{"Acceleration", ForceMode::Acceleration, 2, {0, 10, 0}, {0, 10 * kStep, 0}},
                      PushCase{"VelocityChange", ForceMode::VelocityChange, 2, {0, 0, 3}, {0, 0, 3}},
                      PushCase{"HeavyImpulse", ForceMode::Impulse, 50, {0, 0, 100}, {0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries every force mode, a torque and a set velocity on one body. The pose is compared exactly,
// because a kinematic body should not drift even by a rounding error.
TEST_F(RigidbodyTest, KinematicBodyDoesNotMoveUnderForceOrGravity) {
    Rigidbody& rb = MakeBall("Block", {1, 2, 3});
    rb.isKinematic = true;
    for (ForceMode mode :
         {ForceMode::Force, ForceMode::Impulse, ForceMode::Acceleration, ForceMode::VelocityChange})
        rb.AddForce({100, 100, 100}, mode);
    rb.AddTorque({50, 0, 0}, ForceMode::Impulse);
    rb.SetVelocity({5, 0, 0});
    world.Frames(10);
    EXPECT_EQ(rb.GetTransform().GetPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(rb.GetVelocity(), glm::vec3(0));
    EXPECT_EQ(rb.GetTransform().GetRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& crate = MakeBall("Crate", {0, 0.5f, 0});
    Rigidbody& pusher = MakeBall("Pusher", {-3, 0.5f, 0});
    pusher.isKinematic = true;
    world.Frames(5);
    // Driven through MovePosition: the transform follows after each step.
    for (int i = 1; i <= 50; ++i) {
        // Targets are computed from i rather than added up, so no rounding error gathers; the last
        // one is x = -3 + 5 = 2, beyond the crate's start at x = 0.
        pusher.MovePosition({-3 + 0.1f * static_cast<float>(i), 0.5f, 0});
        world.Frames(1);
        EXPECT_NEAR(pusher.GetTransform().GetPosition().x, -3 + 0.1f * static_cast<float>(i), 1e-4f);
    }
    // The crate began at x = 0 and nothing else pushes it sideways, so this distance comes from
    // contact with the pusher.
    EXPECT_GT(crate.GetPosition().x, 1.f);
    // Driven through its transform.
    pusher.GetTransform().SetPosition({0, 5, 0});
    // One frame carries the new transform to the body, which must then report exactly that place,
    // with no fall under gravity.
    world.Frames(1);
    EXPECT_EQ(pusher.GetPosition(), glm::vec3(0, 5, 0));
}

// A set of frozen axes and what should hold after the pushes. positionStays speaks of all three
// axes together, so it is false as soon as one pushed axis is free.
struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
    bool positionStays;
    bool rotationStays;
    friend void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }
};

class ConstraintTest : public RigidbodyTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(ConstraintTest, FrozenAxesStayWhileFreeOnesMove) {
    const FreezeCase& c = GetParam();
    Rigidbody& rb = MakeBall("Ball", {0, 10, 0});
    rb.constraints = c.constraints;
    // The pushes are the same for every row, so the constraints alone decide what moves.
    rb.AddForce({0, 0, 200}, ForceMode::Impulse);
    rb.AddTorque({3, 2, 1}, ForceMode::VelocityChange);
    world.Frames(20);
    const glm::vec3 p = rb.GetTransform().GetPosition();
    const glm::quat q = rb.GetTransform().GetRotation();
    using C = RigidbodyConstraints;
    // Gravity pulls along Y, the impulse pushes along Z, X has no push at all.
    EXPECT_EQ(p.y == 10.f, HasConstraints(c.constraints, C::FreezePositionY));
    // Exact comparison checks both directions at once: a frozen axis must not change at all, and a
    // free one must have moved.
    EXPECT_EQ(p.z == 0.f, HasConstraints(c.constraints, C::FreezePositionZ));
    EXPECT_EQ(p.x, 0.f);
    if (c.positionStays) {
        EXPECT_EQ(p, glm::vec3(0, 10, 0));
    }
    if (c.rotationStays) {
        EXPECT_EQ(rb.GetAngularVelocity(), glm::vec3(0));
        // q and -q are the same rotation, hence the absolute value. It equals the cosine of half
        // the turn, so 1 means no turn and anything below 0.99 means more than about 16 degrees.
        EXPECT_NEAR(glm::abs(glm::dot(q, glm::quat(1, 0, 0, 0))), 1.f, 1e-6f);
    } else {
        EXPECT_LT(glm::abs(glm::dot(q, glm::quat(1, 0, 0, 0))), 0.99f);
    }
}

// Freezing Y alone still lets the impulse move the ball along Z, so positionStays is false there.
// The YZ row leaves X free, yet the ball stays put because nothing pushes along X.
INSTANTIATE_TEST_SUITE_P(
    Flags, ConstraintTest,
    ::testing::Values(FreezeCase{"None", RigidbodyConstraints::None, false, false},
                      FreezeCase{"PositionY", RigidbodyConstraints::FreezePositionY, false, false},
                      FreezeCase{"PositionYZAndRotation",
                                 RigidbodyConstraints::FreezePositionY |
                                     RigidbodyConstraints::FreezePositionZ |
                                     RigidbodyConstraints::FreezeRotation,
                                 true, true},
                      FreezeCase{"Rotation", RigidbodyConstraints::FreezeRotation, false, true},
                      FreezeCase{"All", RigidbodyConstraints::FreezeAll, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ChangedFieldsReachTheSimulationBeforeTheNextStepOrCall) {
    Rigidbody& rb = MakeBall("Ball", {0, 0, 0}, 0.5f, 1, false);
    // A plain field write with no frame after it; the impulse must already divide by the new mass,
    // 8 / 4 = 2.
    rb.mass = 4;
    rb.AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.GetVelocity().x, 2.f, 1e-5f);
    // Drag keeps v / (1 + drag * dt) each step.
    rb.drag = 5;
    world.Frames(1);
    // 2 / (1 + 5 * 0.02) is about 1.818.
    EXPECT_NEAR(rb.GetVelocity().x, 2.f / (1 + 5 * kStep), 1e-3f);
    rb.useGravity = true;
    // Drag is cleared together with turning gravity on, so one step gives the full -9.81 * 0.02,
    // about -0.196.
    rb.drag = 0;
    world.Frames(1);
    EXPECT_NEAR(rb.GetVelocity().y, -9.81f * kStep, 1e-4f);
}

// The velocity must survive the move: the frame after it steps on from the new place, giving 10 +
// 1 * 0.02 = 10.02.
TEST_F(RigidbodyTest, MovingTheTransformOfADynamicBodyPlacesItThere) {
    Rigidbody& rb = MakeBall("Ball", {0, 0, 0}, 0.5f, 1, false);
    rb.SetVelocity({1, 0, 0});
    world.Frames(1);
    rb.GetTransform().SetPosition({10, 0, 0});
    world.Frames(1);
    EXPECT_NEAR(rb.GetPosition().x, 10 + 1 * kStep, 1e-5f);
    EXPECT_NEAR(rb.GetVelocity().x, 1.f, 1e-5f);
}

TEST_F(RigidbodyTest, RestingBodySleepsAndAPushWakesIt) {
    MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& rb = MakeBall("Ball", {0, 0.5f, 0});
    // Long enough for the ball to settle and fall asleep; the rest of the test means nothing
    // unless it has.
    world.Step(4);
    ASSERT_TRUE(rb.IsSleeping());
    const glm::vec3 resting = rb.GetTransform().GetPosition();
    rb.AddForce({0, 0, 3}, ForceMode::VelocityChange);
    // Read before any frame, so the push itself must wake the ball.
    EXPECT_FALSE(rb.IsSleeping());
    world.Frames(10);
    // Ten frames at an undiminished 3 m/s would cover 0.6 m; asking for half of that leaves room
    // for friction with the ground.
    EXPECT_GT(rb.GetTransform().GetPosition().z, resting.z + 0.3f);
}

TEST_F(RigidbodyTest, TorqueTurnsTheBodyAboutTheWorldOrItsOwnAxes) {
    Rigidbody& world1 = MakeBall("World", {0, 0, 0}, 0.5f, 1, false);
    Rigidbody& local = MakeBall("Local", {5, 0, 0}, 0.5f, 1, false);
    world1.angularDrag = 0;
    local.angularDrag = 0;
    local.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
    // The frame comes between turning the transform and applying the torques, so that the relative
    // torque works from the turned pose.
    world.Frames(1);
    world1.AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    local.AddRelativeTorque({0, 2, 0}, ForceMode::VelocityChange);
    // Both spins are read with no frame after the torques, so neither drag nor a step has changed
    // them.
    EXPECT_NEAR(world1.GetAngularVelocity().y, 2.f, 1e-5f);
    // The local up axis points along world -X after the quarter turn about Z.
    EXPECT_NEAR(local.GetAngularVelocity().x, -2.f, 1e-4f);
}

TEST_F(RigidbodyTest, NoStepSpinsABodyFasterThanItsLimitWhateverTwistsIt) {
    const struct {
        float limit;
        // With a limit of -1 the full 300 rad/s is expected, so a negative limit means no limit.
        float spinAfterOneStep;
    } cases[] = {{7, 7}, {20, 20}, {-1, 300}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Earlier balls stay in the world, so each new one is placed 5 further along X, clear of
        // the others.
        Rigidbody& rb = MakeBall("Ball", {x += 5, 0, 0}, 0.5f, 1, false);
        rb.useGravity = false;
        rb.angularDrag = 0;
        rb.maxAngularVelocity = c.limit;
        world.Frames(1);
        // 0.1 kg m^2 for a 1 kg ball of radius 0.5: one step of 1500 N m gives 300 rad/s unlimited.
        rb.AddTorque({0, 0, 1500});
        // 50 N on 1 kg for 0.02 s gives 1 m/s. Cutting the spin must not throw away this part of
        // the step.
        rb.AddForce({50, 0, 0});
        world.Frames(1);
        // The tolerance is one percent of the expected spin: 0.07 at 7 rad/s and 3 at 300.
        EXPECT_NEAR(glm::length(rb.GetAngularVelocity()), c.spinAfterOneStep, 1e-2f * c.spinAfterOneStep);
        EXPECT_GT(rb.GetAngularVelocity().z, 0);
        EXPECT_NEAR(rb.GetVelocity().x, 1, 1e-4f);  // the push it had with the twist still acts
    }
    // Spin given outright is cut back at the next step too.
    Rigidbody& spun = MakeBall("Spun", {30, 0, 0}, 0.5f, 1, false);
    spun.useGravity = false;
    spun.angularDrag = 0;
    world.Frames(1);
    spun.SetAngularVelocity({0, 30, 0});
    world.Frames(1);
    // This ball's limit is left at its default, which the expected 7 shows.
    EXPECT_NEAR(spun.GetAngularVelocity().y, 7, 1e-3f);
}

TEST_F(RigidbodyTest, OffCentrePushesTurnTheBodyAndRelativePushesFollowItsAxes) {
    Rigidbody& spun = MakeBall("Spun", {0, 0, 0}, 0.5f, 1, false);
    // The first argument is the push and the second the world point. The turn follows point x
    // push: (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    spun.AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    // The off-centre point adds spin but takes nothing from the straight motion: 1 / 1 kg = 1.
    EXPECT_NEAR(spun.GetVelocity().z, 1.f, 1e-5f);
    // A push along +Z at +X turns the body about -Y.
    EXPECT_LT(spun.GetAngularVelocity().y, -0.1f);
    Rigidbody& turned = MakeBall("Turned", {5, 0, 0}, 0.5f, 1, false);
    turned.MoveRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
    // MoveRotation is carried out by the step, so a frame must pass before the transform and the
    // relative push are checked.
    world.Frames(1);
    EXPECT_TRUE(
        Near(turned.GetTransform().GetRotation(), glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0))));
    // Local forward (+Z) now points along world +X.
    turned.AddRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_NEAR(turned.GetVelocity().x, 2.f, 1e-4f);
    EXPECT_NEAR(turned.GetVelocity().z, 0.f, 1e-4f);
}

TEST_F(RigidbodyTest, SleepRestsABodyUntilPushed) {
    Rigidbody& rb = MakeBall("Ball", {0, 0, 0}, 0.5f, 1, false);
    rb.SetVelocity({1, 0, 0});
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    // The velocity was set before Sleep, so a body that kept simulating would have moved 0.1 by
    // now.
    world.Frames(5);
    EXPECT_EQ(rb.GetTransform().GetPosition(), glm::vec3(0));
    rb.WakeUp();
    // Set again after waking, so the check does not depend on what Sleep did with the earlier
    // velocity.
    rb.SetVelocity({1, 0, 0});
    world.Frames(1);
    EXPECT_NEAR(rb.GetPosition().x, kStep, 1e-5f);
}

TEST_F(RigidbodyTest, DisablingTheBodyLeavesItsCollidersStaticAndKeepsItsVelocity) {
    Rigidbody& rb = MakeBall("Ball", {0, 0, 0}, 0.5f, 1, false);
    rb.SetVelocity({1, 0, 0});
    Collider& collider = *rb.GetComponent<Collider>();
    // Takes effect without a frame: the body leaves the world at once, while its collider stays in
    // it with no body attached.
    rb.SetEnabled(false);
    EXPECT_FALSE(rb.IsInWorld());
    EXPECT_EQ(collider.GetAttachedRigidbody(), nullptr);
    EXPECT_TRUE(collider.IsInWorld());
    world.Frames(5);
    EXPECT_EQ(rb.GetTransform().GetPosition(), glm::vec3(0));
    rb.SetEnabled(true);
    EXPECT_EQ(collider.GetAttachedRigidbody(), &rb);
    world.Frames(1);
    // The velocity is not set again after re-enabling, so this one step of movement proves it was
    // kept.
    EXPECT_NEAR(rb.GetPosition().x, kStep, 1e-5f);
}

}  // namespace
}  // namespace sky
