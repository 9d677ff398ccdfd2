#include "kits/vehicle/DriveTouchControl.h"

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"
#include "kits/vehicle/VehicleInputManager.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

/// Two steering buttons stacked on the middle of a 1280 x 720 screen (100 x 100 each, default
/// rects), told apart by which is active, and a throttle pedal beside them.
class DriveTouchControlTest : public ::testing::Test {
protected:
    DriveTouchControlTest() {
        Screen::Reset();
        manager = &world.Make("Controls").AddComponent<VehicleInputManager>();
        manager->controlMode = ControlMode::Touch;
        left = &Make("Left", DriveChannel::Steer, -1);
        right = &Make("Right", DriveChannel::Steer, 1);
    }
    ~DriveTouchControlTest() override { Screen::Reset(); }

    DriveTouchControl& Make(const char* name, DriveChannel channel, float value) {
        GameObject& go = world.Make(name);
        go.AddComponent<UIRect>();
        auto& control = go.AddComponent<DriveTouchControl>();
        control.channel = channel;
        control.value = value;
        return control;
    }

    test::TestWorld world;
    VehicleInputManager* manager = nullptr;
    DriveTouchControl* left = nullptr;
    DriveTouchControl* right = nullptr;
    static constexpr glm::vec2 kCentre{640, 360};
};

TEST_F(DriveTouchControlTest, AHeldControlDrivesItsChannelAndLettingGoReturnsIt) {
    right->GetGameObject().SetActive(false);
    Input::InjectTouch(0, kCentre, TouchPhase::Began);
    world.Frames(2);
    EXPECT_FLOAT_EQ(manager->touchSteer, -1);
    EXPECT_FLOAT_EQ(manager->GetDriveInput().steer, -1);
    EXPECT_FLOAT_EQ(manager->touchThrottle, 0) << "other channels stay";
    // The other button of the channel takes over; letting go of the first leaves it alone.
    right->GetGameObject().SetActive(true);
    world.Frames(1);
    EXPECT_FLOAT_EQ(manager->touchSteer, 1);
    left->GetGameObject().SetActive(false);
    world.Frames(1);
    EXPECT_FLOAT_EQ(manager->touchSteer, 1);
    Input::InjectTouch(0, kCentre, TouchPhase::Ended);
    world.Frames(2);
    EXPECT_FLOAT_EQ(manager->touchSteer, 0);
    // A finger outside does nothing.
    Input::InjectTouch(1, {50, 50}, TouchPhase::Began);
    world.Frames(2);
    EXPECT_FLOAT_EQ(manager->touchSteer, 0);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky::vehicle
