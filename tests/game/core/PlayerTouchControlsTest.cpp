/*
 * Loads the Game scene as a phone or as a desktop and checks which controls it ends up with. The
 * kind of device is set before loading, since the scene settles its controls while it starts, and
 * the results are read from the vehicle input manager and the HUD objects. The phone test goes on
 * to put the player in a car and drag the stick with an injected touch, following it through to
 * steering and throttle.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/VehicleInputManager.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

using vehicle::ControlMode;
using vehicle::VehicleInputManager;

/// The Game scene as a phone (or a desktop) loads it.
class PlayerTouchControlsTest : public ::testing::Test {
protected:
    // Screen and device kind are static and outlive the world, so they are put back for the tests
    // that follow.
    ~PlayerTouchControlsTest() override {
        SystemInfo::SetHandheld(false);
        Screen::Reset();
    }
    void Load(bool handheld) {
        Screen::SetSize(2340, 1080);
        SystemInfo::SetHandheld(handheld);
        ASSERT_TRUE(world.LoadScene("Game"));
        world.Frames(2);
        manager = VehicleInputManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    /// An object under the HUD, active or not.
    static GameObject* Hud(const char* path) {
        // The HUD itself is looked up by name, and the path is then followed from its transform,
        // which also reaches inactive children such as the hidden controls on a desktop.
        const GameObject* hud = GameObject::Find("HUD");
        Transform* t = hud ? hud->GetTransform().Find(path) : nullptr;
        return t ? &t->GetGameObject() : nullptr;
    }
    static glm::vec2 CentreOf(const char* path) {
        return GameObject::Find(path)->GetComponent<UIRect>()->GetScreenRect().GetCenter();
    }

    test::TestWorld world;
    VehicleInputManager* manager = nullptr;
};

TEST_F(PlayerTouchControlsTest, ADesktopHidesTheControlsAndKeepsTheKeyboardForDriving) {
    Load(false);
    const GameObject* controls = Hud("TouchControls");
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->IsActiveInHierarchy());
    EXPECT_EQ(manager->controlMode, ControlMode::Simple);
    EXPECT_EQ(manager->touchControls.Get(), Hud("DriveControls")) << "kept for touch driving";
}

TEST_F(PlayerTouchControlsTest, APhoneDrivesByTouchAndTheLeftStickSteersTheVehicleItSitsIn) {
    Load(true);
    EXPECT_TRUE(GameObject::Find("HUD/TouchControls")->IsActiveInHierarchy());
    EXPECT_EQ(manager->controlMode, ControlMode::Touch);
    EXPECT_EQ(manager->touchControls.Get(), Hud("TouchControls/DrivingControls"));
    EXPECT_EQ(Hud("DriveControls"), nullptr) << "the kit's own row, never shown on a phone, is gone";

    vehicle::AIVehicle* car = GameObject::FindObjectOfType<vehicle::AIVehicle>();
    ASSERT_NE(car, nullptr);
    // The car is handed to the manager directly, which skips the hero's walk to the door.
    manager->vehicle = car;
    manager->GetIn();
    const glm::vec2 stick = CentreOf("HUD/TouchControls/MoveStick");
    Input::InjectTouch(7, stick, TouchPhase::Began);
    world.Frames(1);
    // The same finger id, 7, carries on the touch that began at the stick's centre. Equal offsets
    // to the left and upwards ask for steering and throttle together, and the limits of 0.5 leave
    // room for how the stick scales them.
    Input::InjectTouch(7, stick + glm::vec2(-400, 400), TouchPhase::Moved);
    world.Frames(2);
    EXPECT_LT(manager->touchSteer, -0.5f) << "up and to the left: steer left";
    EXPECT_GT(manager->touchThrottle, 0.5f) << "and drive on";
    EXPECT_TRUE(Hud("TouchControls/DrivingControls")->IsActiveInHierarchy())
        << "the Leave button shows while driving";
}

}  // namespace
}  // namespace sky::game
