#include "kits/character/ThirdPersonCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Register.h"
#include "engine/input/Input.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::character {

/// Another camera driver on the same object, reporting through a reflected `driving` field.
class OtherCameraDriver : public Component {
public:
    bool driving = false;
    [[nodiscard]] bool IsDriving() const { return driving; }
};

SKY_REGISTER(OtherCameraDriver, sky::Component) {
    type.ReadOnly("driving", &OtherCameraDriver::IsDriving);
}

namespace {

using sky::test::MakeBox;

/// A camera orbiting a target at the origin that faces +Z.
class ThirdPersonCameraTest : public ::testing::Test {
protected:
    ThirdPersonCameraTest() { cam.target = &target.GetTransform(); }

    test::TestWorld world;
    GameObject& target = world.Make("Hero");
    ThirdPersonCamera& cam = world.Make("Main Camera").AddComponent<ThirdPersonCamera>();
    const Transform& view = cam.GetTransform();
};

TEST_F(ThirdPersonCameraTest, FollowsBehindTheTargetAtItsOffsetAndDistance) {
    cam.offset = {0.5f, 1.5f};
    world.Frames(1);
    const glm::vec3 pivot(0.5f, 1.5f, 0);
    EXPECT_NEAR(glm::distance(view.GetPosition(), pivot), cam.distance, 1e-3f);
    EXPECT_LT(view.GetPosition().z, -3);       // behind
    EXPECT_GT(view.GetPosition().y, pivot.y);  // looking down at the default pitch
    EXPECT_GT(glm::dot(view.GetForward(), glm::normalize(pivot - view.GetPosition())), 0.9999f);

    target.GetTransform().SetPosition({10, 0, 0});
    world.Frames(1);
    EXPECT_NEAR(glm::distance(view.GetPosition(), pivot + glm::vec3(10, 0, 0)), cam.distance, 1e-3f);
}

TEST_F(ThirdPersonCameraTest, AWallBehindTheTargetPullsTheCameraIn) {
    MakeBox("Wall", {0, 1.5f, -2}, {10, 5, 0.2f});
    world.Frames(1);
    EXPECT_LT(cam.GetCurrentDistance(), 1.9f);
    EXPECT_GT(view.GetPosition().z, -1.9f);
}

TEST_F(ThirdPersonCameraTest, MouseLookTurnsTheCameraUnlessItIsLocked) {
    world.Frames(1);
    const float yaw = cam.GetYaw();
    const float pitch = cam.GetPitch();
    cam.lockCamera = true;
    Input::InjectMouseDelta({100, 50});
    world.Frames(1);
    EXPECT_FLOAT_EQ(cam.GetYaw(), yaw);
    EXPECT_FLOAT_EQ(cam.GetPitch(), pitch);
    cam.AddLookInput({30, 0});
    EXPECT_FLOAT_EQ(cam.GetYaw(), yaw);

    cam.lockCamera = false;
    Input::InjectMouseDelta({100, 50});
    world.Frames(1);
    EXPECT_NEAR(cam.GetYaw(), yaw + 100 * 0.1f * cam.xMouseSensitivity, 1e-3f);
    EXPECT_NEAR(cam.GetPitch(), pitch - 50 * 0.1f * cam.yMouseSensitivity, 1e-3f);
    // Turned right: the camera now sits to the left of the target, looking right.
    EXPECT_GT(view.GetForward().x, 0.4f);
}

TEST_F(ThirdPersonCameraTest, StandsAsideWhileAnotherDriverOfTheCameraIsDriving) {
    auto& other = cam.GetGameObject().AddComponent<OtherCameraDriver>();
    world.Frames(1);
    const glm::vec3 before = view.GetPosition();
    other.driving = true;
    target.GetTransform().SetPosition({10, 0, 0});
    world.Frames(2);
    EXPECT_EQ(view.GetPosition(), before);
    other.driving = false;
    world.Frames(1);
    EXPECT_NEAR(view.GetPosition().x - before.x, 10, 1e-3f);
}

}  // namespace
}  // namespace sky::character
