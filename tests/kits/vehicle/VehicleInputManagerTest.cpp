/*
 * Checks how a request to drive turns into a vehicle under the player's control, and where the
 * driving input comes from. GetIn and GetOut change the request, while EnterDrivingMode also looks
 * for a vehicle near the player, changes its status and swaps the hero camera for the vehicle
 * camera. ExitDrivingMode reverses the swap and withdraws the request. The manager works on the
 * player and cameras held by the traffic manager, so the fixture fills those in first.
 */
#include "kits/vehicle/VehicleInputManager.h"

#include <gtest/gtest.h>

#include "VehicleTestKit.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "kits/vehicle/TrafficManager.h"
#include "kits/vehicle/VehicleCamera.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

// Gives the manager a player and two cameras to swap. The vehicle camera starts inactive, so a
// test can see it come on when a vehicle is entered.
class VehicleInputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        traffic = &world.Make("Traffic").AddComponent<TrafficManager>();
        hero = &world.Make("Hero");
        // Set directly, as the hero carries no Player tag to be found by.
        traffic->player = &hero->GetTransform();
        traffic->heroCamera = &world.Make("HeroCamera");
        traffic->vehicleCamera = &world.Make("VehicleCamera");
        traffic->vehicleCamera->AddComponent<VehicleCamera>();
        traffic->vehicleCamera->SetActive(false);
        manager = &world.Make("Controls").AddComponent<VehicleInputManager>();
    }
    sky::test::TestWorld world;
    TrafficManager* traffic = nullptr;
    GameObject* hero = nullptr;
    VehicleInputManager* manager = nullptr;
};

TEST_F(VehicleInputManagerTest, TheDriveRequestFollowsGetInAndGetOut) {
    GameObject& pad = world.Make("Pad");
    manager->touchControls = &pad;
    manager->controlMode = ControlMode::Touch;
    using Op = void (*)(VehicleInputManager&);
    const Op getIn = [](VehicleInputManager& m) { m.GetIn(); };
    const Op getOut = [](VehicleInputManager& m) { m.GetOut(); };
    const Op exit = [](VehicleInputManager& m) { m.ExitDrivingMode(); };
    // Repeating a request to get in or out leaves it as it was, and ExitDrivingMode clears it just
    // as GetOut does.
    const struct {
        Op op;
        bool request;
    } steps[] = {{getIn, true},   {getIn, true}, {getOut, false},
                 {getOut, false}, {getIn, true}, {exit, false}};
    for (const auto& step : steps) {
        step.op(*manager);
        world.Frames(1);
        EXPECT_EQ(manager->driveRequest, step.request);
        EXPECT_EQ(pad.IsActiveSelf(), step.request);  // touch driving controls show while asked to drive
    }
    manager->controlMode = ControlMode::Simple;
    // The drive request is on again here, so it is the control mode that keeps the pad hidden.
    manager->GetIn();
    world.Frames(1);
    EXPECT_FALSE(pad.IsActiveSelf());
}

TEST_F(VehicleInputManagerTest, EnteringHandsTheNearestVehicleToThePlayerAndExitingLeavesItRunning) {
    hero->GetTransform().SetPosition({0, 0, 0});
    sky::test::MakeGround(100);
    AIVehicle& near =
        *test::MakeCar("Near", {3, 0.3f, 0}, 0, VehicleStatus::EmptyOff).GetComponent<AIVehicle>();
    AIVehicle& far =
        *test::MakeCar("Far", {-7, 0.3f, 0}, 0, VehicleStatus::EmptyOff).GetComponent<AIVehicle>();
    world.Frames(1);

    // Both cars are within the reach of 10 units, at about 3 and 7, so distance decides. No frame
    // runs before the checks: the handover must be complete when the call returns.
    manager->EnterDrivingMode();
    EXPECT_TRUE(manager->driveRequest);
    EXPECT_EQ(near.GetStatus(), VehicleStatus::Player);
    EXPECT_EQ(far.GetStatus(), VehicleStatus::EmptyOff);
    EXPECT_EQ(manager->vehicle.Get(), &near);
    EXPECT_FALSE(traffic->heroCamera->IsActiveSelf());
    EXPECT_TRUE(traffic->vehicleCamera->IsActiveSelf());
    EXPECT_EQ(traffic->vehicleCamera->GetComponent<VehicleCamera>()->target.Get(), &near.GetTransform());

    manager->ExitDrivingMode();
    EXPECT_FALSE(manager->driveRequest);
    // The car began as EmptyOff; being driven and left turns it into EmptyOn, with its engine
    // still running.
    EXPECT_EQ(near.GetStatus(), VehicleStatus::EmptyOn);
    EXPECT_TRUE(near.GetController()->IsEngineOn());
    EXPECT_TRUE(traffic->heroCamera->IsActiveSelf());
    EXPECT_FALSE(traffic->vehicleCamera->IsActiveSelf());

    // A requested vehicle goes before the nearest one.
    manager->vehicle = &far;
    manager->EnterDrivingMode();
    EXPECT_EQ(far.GetStatus(), VehicleStatus::Player);
    EXPECT_EQ(near.GetStatus(), VehicleStatus::EmptyOn);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(VehicleInputManagerTest, EnteringWithNoVehicleInReachOnlyAsks) {
    test::MakeCar("Distant", {30, 0.3f, 0}, 0, VehicleStatus::EmptyOff);
    world.Frames(1);
    // At 30 units the car is out of reach: the request stays on, but no vehicle is taken and the
    // hero camera stays active.
    manager->EnterDrivingMode();
    EXPECT_TRUE(manager->driveRequest);
    EXPECT_FALSE(manager->vehicle);
    EXPECT_TRUE(traffic->heroCamera->IsActiveSelf());
    EXPECT_TRUE(Log::Contains("no vehicle within 10 units of the player"));
}

TEST_F(VehicleInputManagerTest, TheControlModeChoosesKeyboardOrTouchInput) {
    manager->SetThrottle(-0.5f);
    manager->SetSteer(3);  // clamped
    manager->SetBrake(0.25f);
    // The key is held while touch values are stored, so each mode must read its own source without
    // mixing in the other.
    Input::InjectKey(KeyCode::W, true);
    world.Frames(30);
    manager->controlMode = ControlMode::Touch;
    DriveInput input = manager->GetDriveInput();
    EXPECT_FLOAT_EQ(input.throttle, -0.5f);
    EXPECT_FLOAT_EQ(input.steer, 1);
    EXPECT_FLOAT_EQ(input.brake, 0.25f);
    manager->controlMode = ControlMode::Simple;
    input = manager->GetDriveInput();
    // The key has been held for thirty frames, and the throttle need only have passed 0.9, not
    // reached exactly 1.
    EXPECT_GT(input.throttle, 0.9f);
    // The stored touch steer of 1 and brake of 0.25 must not leak into keyboard input.
    EXPECT_FLOAT_EQ(input.steer, 0);
    EXPECT_FLOAT_EQ(input.brake, 0);
    EXPECT_EQ(VehicleInputManager::Instance(), manager);
}

}  // namespace
}  // namespace sky::vehicle
