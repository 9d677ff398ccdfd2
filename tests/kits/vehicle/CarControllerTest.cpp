/*
 * Checks a car controller from outside: wheel models against wheel colliders, the speed cap, the
 * report on missing wheels, and whether a crash tips the car over. Three of the tests take a
 * complete car from the vehicle test kit, while the one on missing wheels assembles its own from
 * bare components. There is no shared fixture, so each test declares its world first, and
 * everything else is made in that world.
 */
#include "kits/vehicle/CarController.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "VehicleTestKit.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "support/Builders.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

using sky::test::Near;

TEST(CarControllerTest, WheelModelsSitOnTheirSidesAndFollowTheWheels) {
    sky::test::TestWorld world;
    sky::test::MakeGround(200);
    CarController& car = test::MakeCar("Car", {0, 0.3f, 0}, 90, VehicleStatus::Player);
    world.Step(0.5);
    const Transform& t = car.GetTransform();
    const std::array<Transform*, 4> wheels = car.GetWheelTransforms();
    // The colliders are listed in the order GetWheelTransforms uses, so one index means the same
    // wheel in both arrays and in the two sign tables below.
    const std::array<WheelCollider*, 4> colliders{car.colliderFR.Get(), car.colliderFL.Get(),
                                                  car.colliderRR.Get(), car.colliderRL.Get()};
    // Front right, front left, back right, back left.
    const float side[] = {1, -1, 1, -1};
    const float ahead[] = {1, 1, -1, -1};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(wheels[i], nullptr);
        ASSERT_NE(colliders[i], nullptr);
        // The offset is measured along the car's own right and forward axes, so the check does not
        // depend on its heading. The signs fold the four corners into one: a back left offset of
        // -0.8 and -1.3 becomes 0.8 and 1.3 and passes.
        const glm::vec3 offset = wheels[i]->GetPosition() - t.GetPosition();
        EXPECT_GT(glm::dot(offset, t.GetRight()) * side[i], 0.5f);
        EXPECT_GT(glm::dot(offset, t.GetForward()) * ahead[i], 1);
        glm::vec3 pose;
        glm::quat turn;
        colliders[i]->GetWorldPose(pose, turn);
        EXPECT_TRUE(Near(wheels[i]->GetPosition(), pose));
    }
    // Steering right turns the front models with their colliders, the back ones stay straight.
    Input::InjectKey(KeyCode::D, true);
    world.Step(0.5);
    EXPECT_GT(car.colliderFR->steerAngle, 10);
    EXPECT_EQ(car.colliderRR->steerAngle, 0);
    // The dot product with the car's right is the sine of the model's turn. 0.15 is just under 9
    // degrees, a little less than the 10 asked of the collider.
    const glm::vec3 frontHeading = wheels[0]->GetRotation() * glm::vec3(0, 0, 1);
    EXPECT_GT(glm::dot(frontHeading, t.GetRight()), 0.15f);
    // Turning and rolling, the models keep to their wheels' poses, spin and steering included.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        glm::vec3 pose;
        glm::quat turn;
        colliders[i]->GetWorldPose(pose, turn);
        EXPECT_TRUE(Near(wheels[i]->GetPosition(), pose));
        // The model's rotation as seen from the wheel's pose, a fixed offset if the two move
        // together. Both keep turning during the next step, so the offset must come out the same
        // afterwards.
        const glm::quat start = glm::inverse(turn) * wheels[i]->GetRotation();
        world.Step(0.1);
        colliders[i]->GetWorldPose(pose, turn);
        EXPECT_TRUE(Near(wheels[i]->GetPosition(), pose));
        EXPECT_GT(std::abs(glm::dot(glm::inverse(turn) * wheels[i]->GetRotation(), start)), 0.9999f);
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST(CarControllerTest, TheMotorStopsPushingAtTopSpeed) {
    sky::test::TestWorld world;
    sky::test::MakeGround(600);
    CarController& car = test::MakeCar("Car", {0, 0.3f, -250}, 0, VehicleStatus::Player);
    car.maxSpeed = 8;
    Input::InjectKey(KeyCode::W, true);
    world.Step(8);
    // The lower bound rules out a car that meets the cap by hardly moving.
    EXPECT_GT(car.GetSpeed(), 7);
    EXPECT_LT(car.GetSpeed(), 8.5f);
}

TEST(CarControllerTest, MissingWheelsAreNamedInOneLine) {
    sky::test::TestWorld world;
    GameObject& car = world.Make("Lonely");
    car.AddComponent<Rigidbody>();
    car.AddComponent<CarController>();
    GameObject& wheel = world.Make("Wheel", &car.GetTransform());
    // Right of the centre and ahead of it. The object's name gives no corner, so it is the place
    // that makes this the front right wheel.
    wheel.GetTransform().SetLocalPosition({0.8f, 0.4f, 1.3f});
    wheel.AddComponent<WheelCollider>();
    world.Frames(3);
    // Still one error after three frames, so the report is not repeated each frame.
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("Lonely: car has no wheel collider at the front left, back right, back left"));
    EXPECT_EQ(car.GetComponent<CarController>()->colliderFR.Get(), wheel.GetComponent<WheelCollider>());
    // No wheel models either: one warning, and empty entries for whoever reads them.
    EXPECT_TRUE(Log::Contains(
        "Lonely: car has no wheel model at the front right, front left, back right, back left"));
    for (Transform* model : car.GetComponent<CarController>()->GetWheelTransforms())
        EXPECT_EQ(model, nullptr);
}

TEST(CarControllerTest, ABadCrashRollsTheCarOverAndABumpDoesNot) {
    // Flat speed of the hit into a wall, and whether the car ends on its side or roof.
    const std::pair<float, bool> cases[] = {{6, false}, {14, false}, {22, true}};
    for (const auto& [speed, rolls] : cases) {
        SCOPED_TRACE(speed);
        // A new world for each speed, so the wall and car of one case cannot disturb the next.
        sky::test::TestWorld world;
        sky::test::MakeGround(200);
        GameObject& wall = world.Make("Wall");
        wall.GetTransform().SetPosition({0, 2, 12});
        wall.AddComponent<BoxCollider>().SetSize({20, 4, 1});
        CarController& car = test::MakeCar("Car", {0, 0.3f, 0}, 0, VehicleStatus::EmptyOff);
        car.GetComponent<AIVehicle>()->SetEnabled(false);  // nobody at the wheel: it coasts
        world.Step(0.5);
        // The wall's near face is 11.5 units ahead of the car's origin, under two seconds away
        // even at 6 units a second if little speed is lost. The 4 s below leave time for the car
        // to come to rest.
        car.GetComponent<Rigidbody>()->SetVelocity({0, 0, speed});
        world.Step(4);
        // Below 0.5 the car is tipped by more than 60 degrees. Comparing with the flag checks both
        // outcomes, rolled and not rolled.
        EXPECT_EQ(car.GetTransform().GetUp().y < 0.5f, rolls);
    }
}

}  // namespace
}  // namespace sky::vehicle
