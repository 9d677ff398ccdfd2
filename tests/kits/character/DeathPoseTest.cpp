/*
 * Kills characters with blows from different sides and checks how their bodies tip over, lie and
 * stand up again. Damage goes to the HealthController, the DeathPose beside it moves the body over
 * the following frames, and ResetHealth undoes the fall one frame later. The direction of a fall
 * is judged by where the body's up axis ends up pointing in the world, and limbs that hang beside
 * the body have to follow it.
 */
#include "kits/character/DeathPose.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "CharacterTestKit.h"
#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky::character {
namespace {

/// A character facing +Z at the origin, its model standing 0.9 above its feet.
class DeathPoseTest : public ::testing::Test {
protected:
    // The pose is set up before its first frame, which then passes with the character alive and
    // standing.
    DeathPoseTest() {
        body.SetLocalPosition({0, 0.9f, 0});
        pose.body = &body;
        pose.fallTime = 0.5f;
        pose.lyingHeight = 0.3f;
        world.Frames(1);
    }

    test::TestWorld world{{}, 50};
    GameObject& character = world.Make("Robot");
    Transform& body = world.Make("Body", &character.GetTransform()).GetTransform();
    HealthController& health = character.AddComponent<HealthController>();
    DeathPose& pose = character.AddComponent<DeathPose>();
};

TEST_F(DeathPoseTest, TheBodyFallsAwayFromTheKillingBlowAndLiesFlatAfterTheFallTime) {
    // blowFrom is the point the blow came from, and the body should end up pointing away from it.
    // When known is false the point is not used.
    struct Case {
        const char* what;
        glm::vec3 blowFrom;
        bool known;
        glm::vec3 lyingToward;
    };
    const Case cases[] = {
        {"a blow from the front lays it on its back", {0, 1, 3}, true, {0, 0, -1}},
        {"a blow from the right lays it to the left", {2, 1, 0}, true, {-1, 0, 0}},
        {"a blow from nowhere lays it on its back", {0, 0, 0}, false, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // Without a point to fall away from, the second call has to end in the default fall onto
        // the back.
        if (c.known)
            health.TakeDamage(1000, nullptr, c.blowFrom);
        else
            health.TakeDamage(1000);
        // Half of the 0.5 s fall time, so the amount should be near 0.5; the bounds leave 0.1
        // either way.
        world.Step(0.25);
        EXPECT_TRUE(pose.IsFallen()) << c.what;
        EXPECT_GT(pose.GetFallAmount(), 0.4f) << c.what;
        EXPECT_LT(pose.GetFallAmount(), 0.6f) << c.what;
        // 0.6 s in total, past the end of the fall, so the amount must have stopped at exactly 1.
        world.Step(0.35);
        EXPECT_FLOAT_EQ(pose.GetFallAmount(), 1) << c.what;
        // Lying: the body's up axis points the way it fell, its middle low over the ground.
        EXPECT_GT(glm::dot(body.GetUp(), c.lyingToward), 0.999f) << c.what;
        // The middle sinks to lyingHeight and lies as far from the feet as it stood above them:
        // after the blow from the front it is at about {0, 0.3, -0.9}.
        EXPECT_NEAR(body.GetPosition().y, 0.3f, 1e-3f) << c.what;
        EXPECT_NEAR(glm::length(body.GetPosition() - glm::vec3(0, 0.3f, 0)), 0.9f, 1e-3f) << c.what;

        // The next case uses the same character, so it has to be alive and upright again first.
        health.ResetHealth();
        world.Frames(1);
        EXPECT_FALSE(pose.IsFallen()) << c.what;
        EXPECT_EQ(body.GetLocalPosition(), glm::vec3(0, 0.9f, 0)) << c.what;
        EXPECT_GT(glm::dot(body.GetUp(), glm::vec3(0, 1, 0)), 0.9999f) << c.what;
    }
}

TEST_F(DeathPoseTest, ATurnedCharacterFallsTheSameWayInTheWorld) {
    character.GetTransform().SetEulerAngles({0, 90, 0});  // facing +X
    health.TakeDamage(1000, nullptr, {0, 1, -3});          // from behind it in the world
    world.Step(0.6);
    // The fall goes away from the blow along world Z. A direction taken in the character's own
    // axes and not turned back would be 90 degrees off.
    EXPECT_GT(glm::dot(body.GetUp(), glm::vec3(0, 0, 1)), 0.999f);
}

TEST(DeathPoseLimbsTest, LimbsTipWithTheBodyOverWhatTheAnimatorPosesAndStandAgainWithIt) {
    test::TestWorld world{{}, 50};
    GameObject& character = world.Make("Hero");
    Transform& body = world.Make("Body", &character.GetTransform()).GetTransform();
    // The hip hangs beside the body and not under it, so it does not inherit the tip; the pose has
    // to move it through the limbs list.
    Transform& hip = world.Make("Hip", &character.GetTransform()).GetTransform();
    body.SetLocalPosition({0, 1.1f, 0});
    hip.SetLocalPosition({0.15f, 0.85f, 0});
    HealthController& health = character.AddComponent<HealthController>();
    DeathPose& pose = character.AddComponent<DeathPose>();
    pose.body = &body;
    pose.limbs = {&hip};
    pose.fallTime = 0.5f;
    world.Frames(1);
    health.TakeDamage(1000, nullptr, {0, 1, 3});  // from in front: falls backwards
    world.Step(0.6);
    // Whatever the animator set this frame, the hip lies with the body: same tip, same offset.
    hip.SetLocalRotation(glm::angleAxis(1.f, glm::vec3(1, 0, 0)));
    world.Frames(1);
    // The hip was just turned by 1 radian, yet after the frame its up axis matches the body's.
    EXPECT_GT(glm::dot(hip.GetUp(), body.GetUp()), 0.9999f);
    // Both distances are about 0.29, from offsets of 0.15 across and 0.25 in height: the two parts
    // tip as one piece.
    EXPECT_NEAR(glm::distance(hip.GetPosition(), body.GetPosition()), glm::distance(glm::vec3(0.15f, 0.85f, 0),
                                                                                      glm::vec3(0, 1.1f, 0)), 1e-3f);
    EXPECT_LT(hip.GetPosition().y, 0.5f);
    health.ResetHealth();
    world.Frames(1);
    EXPECT_NEAR(glm::distance(hip.GetLocalPosition(), glm::vec3(0.15f, 0.85f, 0)), 0, 1e-5f);
}

TEST(DeathPoseSettingsTest, AMissingBodyIsReportedAndTheCharacterDiesStanding) {
    test::TestWorld world;
    GameObject& character = world.Make("Robot");
    auto& health = character.AddComponent<HealthController>();
    auto& pose = character.AddComponent<DeathPose>();
    pose.fallTime = -1;
    world.Frames(1);
    // One error for the missing body and one for the negative time, which is replaced by 0.7.
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_FLOAT_EQ(pose.fallTime, 0.7f);
    health.TakeDamage(1000);
    world.Frames(2);
    EXPECT_FALSE(pose.IsFallen());
}

}  // namespace
}  // namespace sky::character
