/*
 * Drives cars on flat ground, a circular road and a ramp, and checks where they are after
 * simulated time. Cars following a road are tested as full physics bodies and as dummies, the
 * kinematic form they take far from the player and the main camera. The traffic tests move the
 * viewer to force the change between the two and compare height, speed and heading across it. A
 * parameterised test near the end steers a player car through injected keys. Loops that count
 * frames take 60 to the second.
 */
#include "kits/vehicle/AIVehicle.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "VehicleTestKit.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "kits/vehicle/TrafficManager.h"
#include "support/Builders.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

using sky::test::Near;

// Gives the driving tests their ground, plus builders for a straight road and a wall. The world is
// a member, so it already exists when SetUp creates objects.
class AIVehicleTest : public ::testing::Test {
protected:
    void SetUp() override { sky::test::MakeGround(400); }
    /// A car at z `from` driving a straight open road along +z to `to`.
    AIVehicle& DriveStraight(float from, float to) {
        auto& road = GameObject::Create("Road").AddComponent<RoadPath>();
        road.points = {{0, 0, from}, {0, 0, to}};
        road.loop = false;
        AIVehicle& driver = *test::MakeCar("Car", {0, 0.3f, from}).GetComponent<AIVehicle>();
        // The car is built on waypoint 0, so it heads for waypoint 1 at once.
        driver.SetPath(&road, 1);
        return driver;
    }
    /// A wall across the road, its middle at z `at` (its near face half a unit before).
    static GameObject& MakeWall(float at) {
        GameObject& wall = GameObject::Create("Wall");
        wall.GetTransform().SetPosition({0, 1.5f, at});
        wall.AddComponent<BoxCollider>().SetSize({10, 3, 1});
        return wall;
    }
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
    // 1200 frames are 20 s; a change of target counts as one waypoint reached.
    for (int frame = 0, last = driver.targetWaypoint; frame < 60 * 20; ++frame) {
        world.Frames(1);
        if (driver.targetWaypoint != last) ++reached;
        last = driver.targetWaypoint;
        const glm::vec3 p = t.GetPosition();
        // Distance from the origin minus the radius of 30. Straight lines between the 12 points
        // already pass about 1 unit inside the circle (30 * cos 15 degrees = 28.98), so an error
        // of 0 is not to be expected.
        worstOffRoad = std::max(worstOffRoad, std::abs(std::hypot(p.x, p.z) - 30));
    }
    // A lap of 188 units at up to 10 units per second: most of a lap in 20 s, never far off it.
    EXPECT_GE(reached, 6);
    EXPECT_LT(worstOffRoad, 5);
    EXPECT_GT(t.GetUp().y, 0.95f);
    EXPECT_TRUE(car.IsEngineOn());

    driver.SetStatus(VehicleStatus::EmptyOff);
    // Four seconds to brake to a stop, then two more in which the car may not creep.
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
    AIVehicle& driver = DriveStraight(0, 200);
    auto& car = *driver.GetComponent<CarController>();
    GameObject& wall = MakeWall(50);
    world.Step(15);
    // The checks take the nose to be 2 units ahead of the car's origin.
    const float nose = car.GetTransform().GetPosition().z + 2;
    EXPECT_LT(std::abs(car.GetSpeed()), 0.2f);
    EXPECT_LT(nose, 49.5f);  // never touched the wall's face at z 49.5
    // Stopping too early fails as well: the nose must be within stopDistance + 3 of the face.
    EXPECT_GT(nose, 49.5f - driver.stopDistance - 3);
    EXPECT_LE(driver.GetObstacleGap(), driver.stopDistance + 1);

    Destroy(&wall);
    world.Step(8);
    // The wall's far face was at 50.5, so passing 60 means it drove through the cleared spot.
    EXPECT_GT(car.GetTransform().GetPosition().z, 60);
}

/// Traffic far from a player and a main camera that stand together at `viewer`.
class TrafficDetailTest : public AIVehicleTest {
protected:
    void SetUp() override {
        // The override hides the base version, which has to be called for the ground to exist.
        AIVehicleTest::SetUp();
        GameObject& player = world.Make("Player");
        player.SetTag("Player");
        GameObject& camera = world.Make("Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        viewer = &player.GetTransform();
        eye = &camera.GetTransform();
        traffic = &world.Make("Traffic").AddComponent<TrafficManager>();
        traffic->player = viewer;
        MoveViewer({0, 0, -150});
    }
    // Moves player and camera together, since either one near a car is enough to make it full.
    void MoveViewer(const glm::vec3& at) {
        viewer->SetPosition(at);
        eye->SetPosition(at + glm::vec3(0, 3, 0));
    }
    /// Frames until `driver` drives as a dummy; false after 3 s.
    bool UntilDummy(const AIVehicle& driver) {
        for (int i = 0; i < 180 && !driver.IsDummy(); ++i)
            world.Frames(1);
        return driver.IsDummy();
    }
    Transform* viewer = nullptr;
    Transform* eye = nullptr;
    TrafficManager* traffic = nullptr;
};

TEST_F(TrafficDetailTest, FarAwayACarDrivesItsLoopAsADummyAtAboutItsSpeedOnTheGround) {
    // The loop comes no nearer than z -30 while the viewer stands at z -150, so the car stays
    // about 120 units away or more.
    RoadPath& road = test::MakeCircleRoad(30, 12);
    CarController& car = test::MakeCar("Car", road.GetWaypoint(0) + glm::vec3(0, 0.3f, 0));
    AIVehicle& driver = *car.GetComponent<AIVehicle>();
    driver.SetPath(&road, 1);
    ASSERT_TRUE(UntilDummy(driver));
    const Transform& t = car.GetTransform();
    EXPECT_TRUE(car.GetRigidbody()->isKinematic);
    // Taken once it is a dummy, so the settling of the full car does not count as height error.
    const float height = t.GetPosition().y;
    float worstOffRoad = 0;
    float worstHeight = 0;
    double driven = 0;
    glm::vec3 last = t.GetPosition();
    const int frames = 60 * 15;
    for (int frame = 0; frame < frames; ++frame) {
        world.Frames(1);
        // Even one frame as a full car would mix physics driving into the figures below.
        ASSERT_TRUE(driver.IsDummy()) << "frame " << frame;
        const glm::vec3 p = t.GetPosition();
        driven += glm::distance(p, last);
        last = p;
        worstOffRoad = std::max(worstOffRoad, std::abs(std::hypot(p.x, p.z) - 30));
        worstHeight = std::max(worstHeight, std::abs(p.y - height));
    }
    // Its wheels rest: no ray, no contact.
    for (WheelCollider* wheel : car.GetGameObject().GetComponentsInChildren<WheelCollider>())
        EXPECT_FALSE(wheel->IsGrounded());
    // Bends of 30 degrees hold it to two thirds or more of its cruise speed.
    const double average = driven / (frames / 60.0);
    EXPECT_GT(average, 0.6 * driver.cruiseSpeed);
    EXPECT_LT(average, 1.02 * driver.cruiseSpeed);
    EXPECT_LT(worstOffRoad, 5);
    EXPECT_LT(worstHeight, 0.01f);
    EXPECT_GT(t.GetUp().y, 0.99f);
}

TEST_F(TrafficDetailTest, ADummyStopsShortOfAnObstacleAndDrivesOnOnceItIsGone) {
    AIVehicle& driver = DriveStraight(0, 200);
    auto& car = *driver.GetComponent<CarController>();
    GameObject& wall = MakeWall(60);
    ASSERT_TRUE(UntilDummy(driver));
    world.Step(12);
    // Without this the stop could be the full car's, which another test already covers.
    ASSERT_TRUE(driver.IsDummy());
    const float nose = car.GetTransform().GetPosition().z + 2;
    EXPECT_LT(std::abs(car.GetSpeed()), 0.05f);
    EXPECT_LT(nose, 59.5f);  // never touched the wall's face at z 59.5
    EXPECT_GT(nose, 59.5f - driver.stopDistance - 3);

    Destroy(&wall);
    world.Step(6);
    EXPECT_GT(car.GetTransform().GetPosition().z, 70);
}

TEST_F(TrafficDetailTest, ADummyTurnsFullAtOnceWhenThePlayerComesNearWithoutAJump) {
    AIVehicle& driver = DriveStraight(-180, 190);
    auto& car = *driver.GetComponent<CarController>();
    // The default viewer at z -150 would be only 30 units from the start at z -180; from x 150 no
    // point of the road is nearer than 150.
    MoveViewer({150, 0, -100});
    ASSERT_TRUE(UntilDummy(driver));
    world.Step(3);
    ASSERT_TRUE(driver.IsDummy());
    const Transform& t = car.GetTransform();
    const glm::vec3 before = t.GetPosition();
    const float speed = car.GetSpeed();
    // The car has to be near cruise speed here, or a speed lost at the change would not show.
    EXPECT_GT(speed, 0.9f * driver.cruiseSpeed);

    // The hysteresis: between the two distances it stays a dummy, within the nearer one it is full.
    MoveViewer(before + glm::vec3(80, 0, 0));
    world.Frames(1);
    EXPECT_TRUE(driver.IsDummy());
    MoveViewer(before + glm::vec3(30, 0, 0));
    world.Frames(1);
    ASSERT_FALSE(driver.IsDummy());
    EXPECT_FALSE(car.GetRigidbody()->isKinematic);
    float worstHeight = 0;
    float worstSpeed = 0;
    float worstTurn = 0;
    float lowestUp = 1;
    for (int frame = 0; frame < 60; ++frame) {
        world.Frames(1);
        worstHeight = std::max(worstHeight, std::abs(t.GetPosition().y - before.y));
        worstSpeed = std::max(worstSpeed, std::abs(car.GetSpeed() - speed));
        // The road runs along +Z, so X in the forward vector is yaw; 0.02 is about 1.1 degrees.
        worstTurn = std::max(worstTurn, std::abs(t.GetForward().x));
        // The limit of 0.999 below allows a tilt of about 2.6 degrees.
        lowestUp = std::min(lowestUp, t.GetUp().y);
    }
    EXPECT_FALSE(driver.IsDummy());
    EXPECT_LT(worstHeight, 0.03f);
    EXPECT_LT(worstSpeed, 0.5f);
    EXPECT_LT(worstTurn, 0.02f);
    EXPECT_GT(lowestUp, 0.999f);
    for (WheelCollider* wheel : car.GetGameObject().GetComponentsInChildren<WheelCollider>())
        EXPECT_TRUE(wheel->IsGrounded());
}

TEST_F(TrafficDetailTest, UpASlopeADummyKeepsToTheRoadAndTurnsFullWithoutAJump) {
    // A ramp rising 8 degrees toward +Z, high above the level ground.
    GameObject& ramp = GameObject::Create("Ramp");
    ramp.GetTransform().SetPositionAndRotation({0, 60, 0},
                                               glm::angleAxis(glm::radians(-8.f), glm::vec3(1, 0, 0)));
    // One unit thick, hence the half unit along the normal to reach its top face.
    ramp.AddComponent<BoxCollider>().SetSize({40, 1, 400});
    const glm::vec3 normal = ramp.GetTransform().GetUp();
    const glm::vec3 top = ramp.GetTransform().GetPosition() + normal * 0.5f;
    // Distance from the ramp's surface along its normal, which climbing does not change, unlike
    // plain y.
    const auto overRamp = [&](const Transform& t) { return glm::dot(t.GetPosition() - top, normal); };
    auto& road = GameObject::Create("Road").AddComponent<RoadPath>();
    // The waypoints lie at y 0, far below the ramp, so a dummy that took its height from them
    // would leave the surface.
    road.points = {{0, 0, -100}, {0, 0, 150}};
    road.loop = false;
    const float startZ = -100;
    // Starts 0.3 above the surface: 100 units back on an 8 degree slope is about 14 down, from
    // 60.5 to about 46.5.
    CarController& car =
        test::MakeCar("Car", {0, top.y + (startZ - top.z) * std::tan(glm::radians(8.f)) + 0.3f, startZ});
    AIVehicle& driver = *car.GetComponent<AIVehicle>();
    driver.SetPath(&road, 1);
    MoveViewer({150, 0, -100});
    ASSERT_TRUE(UntilDummy(driver));
    const Transform& t = car.GetTransform();
    const float height = overRamp(t);
    float worstHeight = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        world.Frames(1);
        worstHeight = std::max(worstHeight, std::abs(overRamp(t) - height));
    }
    ASSERT_TRUE(driver.IsDummy());
    EXPECT_GT(t.GetPosition().z, startZ + 40);
    EXPECT_LT(worstHeight, 0.01f);
    EXPECT_GT(glm::dot(t.GetUp(), normal), 0.999f);

    MoveViewer(t.GetPosition() + glm::vec3(30, 0, 0));
    world.Frames(1);
    ASSERT_FALSE(driver.IsDummy());
    // worstHeight carries on with the dummy's height as its base, so a drop at the change counts
    // too.
    for (int frame = 0; frame < 60; ++frame) {
        world.Frames(1);
        worstHeight = std::max(worstHeight, std::abs(overRamp(t) - height));
    }
    EXPECT_LT(worstHeight, 0.03f);
    EXPECT_GT(glm::dot(t.GetUp(), normal), 0.999f);
    EXPECT_GT(car.GetSpeed(), 0.8f * driver.cruiseSpeed);
}

TEST_F(TrafficDetailTest, OnlyPlainTrafficFarFromBothThePlayerAndTheCameraIsADummy) {
    CarController& car = test::MakeCar("Car", {0, 0.3f, 0});
    AIVehicle& driver = *car.GetComponent<AIVehicle>();
    ASSERT_TRUE(UntilDummy(driver));
    // Handed to a driver: full at once.
    driver.SetStatus(VehicleStatus::EmptyOn);
    // No frame has run since, so the change has to happen inside SetStatus.
    EXPECT_FALSE(driver.IsDummy());
    EXPECT_FALSE(car.GetRigidbody()->isKinematic);
    // The viewer is still 150 units away, so it is the status that keeps the car full.
    world.Step(2);
    EXPECT_FALSE(driver.IsDummy());
    driver.SetStatus(VehicleStatus::AI);
    ASSERT_TRUE(UntilDummy(driver));
    // The camera near is enough, and so is switching the level of detail off.
    eye->SetPosition({0, 3, -20});
    // The player stays at z -150; the camera alone is now about 20 units away.
    world.Frames(1);
    EXPECT_FALSE(driver.IsDummy());
    MoveViewer({0, 0, -150});
    ASSERT_TRUE(UntilDummy(driver));
    traffic->dummyDistance = 0;
    world.Frames(1);
    EXPECT_FALSE(driver.IsDummy());
    // A switched-off driver leaves a real body behind.
    traffic->dummyDistance = 90;
    ASSERT_TRUE(UntilDummy(driver));
    driver.SetEnabled(false);
    // Again no frame runs: disabling the driver must itself hand the body back to physics.
    EXPECT_FALSE(car.GetRigidbody()->isKinematic);
}

TEST_F(AIVehicleTest, AnUnknownStatusIsRefusedWithOneLine) {
    CarController& car = test::MakeCar("Car", {0, 0.3f, 0});
    AIVehicle& driver = *car.GetComponent<AIVehicle>();
    driver.SetStatus(7);
    EXPECT_EQ(driver.GetStatus(), VehicleStatus::AI);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("vehicle status 7"));
}

// One row of key driving: the keys held and the range of displacement allowed. Negative bounds
// mean backwards or left.
struct KeyCase {
    const char* name;
    std::vector<KeyCode> keys;
    float minForward, maxForward;  // along +Z after 2 s
    float minRight, maxRight;      // along +X
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the case in failure
// messages, so it must stay in KeyCase's namespace.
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
    // Injected keys stay down until injected as up, so one call per key covers the two seconds.
    world.Step(2);
    for (KeyCode key : c.keys)
        Input::InjectKey(key, false);
    const glm::vec3 moved = car.GetTransform().GetPosition() - start;
    EXPECT_GE(moved.z, c.minForward);
    EXPECT_LE(moved.z, c.maxForward);
    EXPECT_GE(moved.x, c.minRight);
    EXPECT_LE(moved.x, c.maxRight);
}

// Each row becomes a test with its name as the suffix, so names must be unique and hold only
// letters, digits or underscores. With W and Space together the car may move 0.2 at most either
// way: the brake must beat the throttle.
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
