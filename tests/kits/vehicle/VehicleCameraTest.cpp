/*
 * Points a camera at a car and checks where it stands once frames have run: settled behind the
 * car, part way through a turn, and fixed to a mount on it. Setup passes the settings and the
 * target, and SwitchView then steps through the views.
 */
#include "kits/vehicle/VehicleCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

using sky::test::Near;

TEST(VehicleCameraTest, ChasesBehindTheTargetAndSwitchesToFixedViews) {
    sky::test::TestWorld world;
    GameObject& car = world.Make("Car");
    car.GetTransform().SetPosition({10, 0, 0});
    GameObject& bonnet = world.Make("Bonnet", &car.GetTransform());
    bonnet.GetTransform().SetLocalPosition({0, 1.2f, 1});
    auto& camera = world.Make("Camera").AddComponent<VehicleCamera>();
    CameraViewSetting setting;
    setting.distance = 6;
    setting.height = 2;
    setting.Angle = 30;
    setting.cameraViews = {&bonnet.GetTransform()};
    camera.Setup(setting, &car.GetTransform());
    world.Frames(1);
    const Transform& t = camera.GetTransform();
    const float angle = glm::radians(30.f);
    // With distance 6 at 30 degrees the offset is 3 up and about 5.2 back, so the camera stands
    // near (10, 5, -5.2).
    EXPECT_TRUE(Near(t.GetPosition(), glm::vec3(10, 2 + 6 * std::sin(angle), -6 * std::cos(angle))));
    EXPECT_NEAR(glm::dot(t.GetForward(), glm::normalize(glm::vec3(10, 2, 0) - t.GetPosition())), 1, 1e-5f);

    // The car turns to face +X: the view swings round behind it, not at once.
    car.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
    world.Frames(1);
    // The settled x is about 4.8, so being above 5.3 after one frame shows the swing is gradual.
    EXPECT_GT(t.GetPosition().x, 10 - 6 * std::cos(angle) + 0.5f);
    EXPECT_LT(t.GetPosition().z, -1);
    world.Step(3);
    EXPECT_NEAR(t.GetPosition().x, 10 - 6 * std::cos(angle), 1e-2f);
    EXPECT_NEAR(t.GetPosition().z, 0, 1e-2f);

    camera.SwitchView();
    world.Frames(1);
    EXPECT_EQ(t.GetPosition(), bonnet.GetTransform().GetPosition());
    // One fixed view is listed, so the second switch runs past it and returns to -1, the chase
    // view.
    camera.SwitchView();
    EXPECT_EQ(camera.currentView, -1);
}

}  // namespace
}  // namespace sky::vehicle
