/*
 * Rides a bike from the vehicle test kit over a stretch of ground and checks its balance, its
 * steering assembly and the throwing of its rider. Each test changes something from outside, a
 * held key or a public field, lets the world run, then reads transforms and components. The
 * balance checks use the y of the bike's up vector, which is the cosine of its tilt: 1 is upright
 * and 0.85 about 32 degrees over.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>

#include "VehicleTestKit.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/BikeController.h"
#include "kits/vehicle/BikeParts.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

class BikeTest : public ::testing::Test {
protected:
    // The world is a member, so it already exists when SetUp makes the ground.
    void SetUp() override { sky::test::MakeGround(400); }
    sky::test::TestWorld world;
};

TEST_F(BikeTest, RidesUprightAndLeansIntoTurns) {
    BikeController& bike = test::MakeBike("Bike", {0, 0.3f, 0}, VehicleStatus::Player);
    const Transform& t = bike.GetTransform();
    world.Step(1);
    EXPECT_GT(t.GetUp().y, 0.99f);  // stands on two wheels without a rider's help
    Input::InjectKey(KeyCode::W, true);
    float lowestUp = 1;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        world.Frames(1);
        lowestUp = std::min(lowestUp, t.GetUp().y);
    }
    EXPECT_GT(t.GetPosition().z, 5);
    EXPECT_GT(lowestUp, 0.98f);
    Input::InjectKey(KeyCode::D, true);
    float rightLean = 0;
    for (int frame = 0; frame < 60 * 2; ++frame) {
        world.Frames(1);
        lowestUp = std::min(lowestUp, t.GetUp().y);
        // How far the bike's up tips toward the level right of its heading.
        const glm::vec3 ahead = glm::normalize(glm::vec3(t.GetForward().x, 0, t.GetForward().z));
        // For a heading of +Z the cross product gives +X, so the dot product is the sine of the
        // lean to the right, and 0.05 is about 3 degrees. The peak is kept because the lean need
        // not last until the final frame.
        rightLean = std::max(rightLean, glm::dot(t.GetUp(), glm::cross(glm::vec3(0, 1, 0), ahead)));
    }
    EXPECT_GT(t.GetPosition().x, 1);  // turned right
    EXPECT_GT(rightLean, 0.05f);      // leaning into the turn
    EXPECT_GT(lowestUp, 0.85f);       // and not falling over
}

TEST_F(BikeTest, TheSteeringAssemblyTurnsWithTheFrontWheelAboutItsRakedAxis) {
    BikeController& bike = test::MakeBike("Bike", {0, 0.3f, 0}, VehicleStatus::Player);
    Transform& head = GameObject::Create("Steering", &bike.GetTransform()).GetTransform();
    const glm::quat raked = Transform::EulerToQuat({-15, 0, 0});
    head.SetLocalRotation(raked);
    bike.steering = &head;
    world.Frames(2);
    const struct {
        KeyCode key;
        float sign;  // of the steer angle
    } cases[] = {{KeyCode::D, 1}, {KeyCode::A, -1}};
    for (const auto& c : cases) {
        Input::InjectKey(c.key, true);
        world.Frames(30);
        const float angle = bike.colliderFront->steerAngle;
        EXPECT_GT(angle * c.sign, 5) << "the front wheel steers";
        // The right-hand factor acts first, so the steer angle turns about the assembly's own up
        // axis, which the rake then tilts back. Swapped, the turn would be about the bike's up
        // axis.
        const glm::quat expected = raked * glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0));
        // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999
        // allows about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(head.GetLocalRotation(), expected)), 0.9999f);
        Input::InjectKey(c.key, false);
    }
    world.Frames(30);
    EXPECT_NEAR(bike.colliderFront->steerAngle, 0, 1e-3);
    EXPECT_GT(std::abs(glm::dot(head.GetLocalRotation(), raked)), 0.9999f) << "straight ahead again";
}

TEST_F(BikeTest, ClearingDrivingThrowsTheOwnRiderOffForTenSeconds) {
    BikeController& bike = test::MakeBike("Bike", {0, 0.3f, 0}, VehicleStatus::AI);
    auto& parts = bike.GetGameObject().AddComponent<BikeParts>();
    GameObject& rider = world.Make("Rider", &bike.GetTransform());
    rider.GetTransform().SetLocalPosition({0, 1.2f, 0});
    parts.rider = &rider;
    world.Step(0.5);
    ASSERT_EQ(rider.GetTransform().GetParent(), &bike.GetTransform());
    parts.driving = false;
    world.Frames(1);
    EXPECT_EQ(rider.GetTransform().GetParent(), nullptr);
    ASSERT_NE(rider.GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(rider.GetComponent<Rigidbody>()->isKinematic);
    const Ref<GameObject> thrown = &rider;
    world.Step(2);
    EXPECT_GT(glm::distance(thrown->GetTransform().GetPosition(), bike.GetTransform().GetPosition()), 1);
    // This brings the time since the throw to about 9.5 s, with the rider still there. One more
    // second passes the ten, and both references to it go empty.
    world.Step(7.5);
    EXPECT_TRUE(thrown);
    world.Step(1);
    EXPECT_FALSE(thrown);
    EXPECT_FALSE(parts.rider);
}

}  // namespace
}  // namespace sky::vehicle
