#include "kits/vehicle/AIVehicle.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "VehicleTestKit.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "support/Builders.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

using sky::test::Near;

class AIVehicleTest : public ::testing::Test {
protected:
    void SetUp() override { sky::test::MakeGround(400); }
    sky::test::TestWorld world;
};

TEST_F(AIVehicleTest, FollowsItsLoopAndStandsBrakedOnceParked) {
    RoadPath& road = test::MakeCircleRoad(30, 12);
    CarController& car = test::MakeCar("Car", road.GetWaypoint(0) + glm::vec3(0, 0.3f, 0));
    AIVehicle& driver = *car.GetComponent<AIVehicle>();
    driver.SetPath(&road, 1);
    const Transform& t = car.GetTransform();
    int reached = 0;
    float worstOffRoad = 0;
    for (int frame = 0, last = driver.targetWaypoint; frame < 60 * 20; ++frame) {
        world.Frames(1);
        if (driver.targetWaypoint != last) ++reached;
        last = driver.targetWaypoint;
        const glm::vec3 p = t.GetPosition();
        worstOffRoad = std::max(worstOffRoad, std::abs(std::hypot(p.x, p.z) - 30));
    }
    // A lap of 188 units at up to 10 units per second: most of a lap in 20 s, never far off it.
    EXPECT_GE(reached, 6);
    EXPECT_LT(worstOffRoad, 5);
    EXPECT_GT(t.GetUp().y, 0.95f);
    EXPECT_TRUE(car.IsEngineOn());

    driver.SetStatus(VehicleStatus::EmptyOff);
    world.Step(4);
    const glm::vec3 parked = t.GetPosition();
    const int target = driver.targetWaypoint;
    world.Step(2);
    EXPECT_LT(std::abs(car.GetSpeed()), 0.1f);
    EXPECT_TRUE(Near(t.GetPosition(), parked, 0.05f));
    EXPECT_EQ(driver.targetWaypoint, target);
    EXPECT_FALSE(car.IsEngineOn());
    EXPECT_EQ(driver.GetStatus(), VehicleStatus::EmptyOff);
}

TEST_F(AIVehicleTest, StopsShortOfAnObstacleAndDrivesOnOnceItIsGone) {
    auto& road = GameObject::Create("Road").AddComponent<RoadPath>();
    road.points = {{0, 0, 0}, {0, 0, 200}};
    road.loop = false;
    CarController& car = test::MakeCar("Car", {0, 0.3f, 0});
    AIVehicle& driver = *car.GetComponent<AIVehicle>();
    driver.SetPath(&road, 1);
    GameObject& wall = GameObject::Create("Wall");
    wall.GetTransform().SetPosition({0, 1.5f, 50});
    wall.AddComponent<BoxCollider>().SetSize({10, 3, 1});
    world.Step(15);
    const float nose = car.GetTransform().GetPosition().z + 2;
    EXPECT_LT(std::abs(car.GetSpeed()), 0.2f);
    EXPECT_LT(nose, 49.5f);  // never touched the wall's face at z 49.5
    EXPECT_GT(nose, 49.5f - driver.stopDistance - 3);
    EXPECT_LE(driver.GetObstacleGap(), driver.stopDistance + 1);

    Destroy(&wall);
    world.Step(8);
    EXPECT_GT(car.GetTransform().GetPosition().z, 60);
}

TEST_F(AIVehicleTest, AnUnknownStatusIsRefusedWithOneLine) {
    CarController& car = test::MakeCar("Car", {0, 0.3f, 0});
    AIVehicle& driver = *car.GetComponent<AIVehicle>();
    driver.SetStatus(7);
    EXPECT_EQ(driver.GetStatus(), VehicleStatus::AI);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("vehicle status 7"));
}

struct KeyCase {
    const char* name;
    std::vector<KeyCode> keys;
    float minForward, maxForward;  // along +Z after 2 s
    float minRight, maxRight;      // along +X
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerDrivingTest : public AIVehicleTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PlayerDrivingTest, APlayerCarGoesWhereTheKeysSay) {
    const KeyCase& c = GetParam();
    CarController& car = test::MakeCar("Car", {0, 0.3f, 0}, 0, VehicleStatus::Player);
    world.Step(0.5);  // settle on the wheels
    const glm::vec3 start = car.GetTransform().GetPosition();
    for (KeyCode key : c.keys)
        Input::InjectKey(key, true);
    world.Step(2);
    for (KeyCode key : c.keys)
        Input::InjectKey(key, false);
    const glm::vec3 moved = car.GetTransform().GetPosition() - start;
    EXPECT_GE(moved.z, c.minForward);
    EXPECT_LE(moved.z, c.maxForward);
    EXPECT_GE(moved.x, c.minRight);
    EXPECT_LE(moved.x, c.maxRight);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerDrivingTest,
    ::testing::Values(KeyCase{"None", {}, -0.1f, 0.1f, -0.1f, 0.1f},
                      KeyCase{"W", {KeyCode::W}, 3, 100, -0.3f, 0.3f},
                      KeyCase{"S", {KeyCode::S}, -100, -1, -0.3f, 0.3f},
                      KeyCase{"WD", {KeyCode::W, KeyCode::D}, 2, 100, 0.5f, 100},
                      KeyCase{"WSpace", {KeyCode::W, KeyCode::Space}, -0.2f, 0.2f, -0.2f, 0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::vehicle
