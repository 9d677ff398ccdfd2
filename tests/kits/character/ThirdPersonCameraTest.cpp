#include "kits/character/ThirdPersonCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "CharacterTestKit.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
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

TEST_F(ThirdPersonCameraTest, ASphereCastPullsTheCameraInBeforeAWallAndLetsItBackOutSmoothly) {
    // The target has a body of its own on the wall's layer: the sphere starts inside it.
    target.AddComponent<CapsuleCollider>().SetCenter({0, 0.9f, 0});
    cam.collisionRadius = 0.3f;
    cam.clipMargin = 0.05f;
    cam.distanceSmoothTime = 0.3f;
    BoxCollider& wall = MakeBox("Wall", {0, 1.5f, -2}, {10, 5, 0.2f});
    world.Frames(2);
    // The wall's face is 1.9 behind; the sphere's middle stops its radius short of it.
    EXPECT_NEAR(-view.GetPosition().z, 1.9f - 0.3f - 0.05f, 0.05f);
    EXPECT_LT(cam.GetCurrentDistance(), 1.7f);

    wall.GetGameObject().SetActive(false);
    world.Frames(1);
    const float firstStep = cam.GetCurrentDistance();
    EXPECT_LT(firstStep, cam.distance - 1) << "it eases back out rather than jumping";
    world.Step(1.5);
    EXPECT_NEAR(cam.GetCurrentDistance(), cam.distance, 0.02f);
}

TEST_F(ThirdPersonCameraTest, ItNeverSitsInsideACarOrAPersonButLooksPastThemElsewhere) {
    cam.avoidLayers = 1 << 10;
    // A car on the avoided layer parked exactly where the camera would be.
    BoxCollider& car = MakeBox("Car", {0, 2, -3.5f}, {4, 2, 2});
    car.GetGameObject().SetLayer(10);
    world.Frames(2);
    EXPECT_LT(-view.GetPosition().z, 2.5f) << "pulled in before the car";
    EXPECT_TRUE(Physics::OverlapSphere(view.GetPosition(), 0.1f, 1 << 10).empty());

    // Between the camera and the target, a car only hides the view: the camera stays back.
    car.GetGameObject().SetActive(false);
    BoxCollider& passing = MakeBox("Passing", {0, 1.5f, -1.5f}, {4, 0.5f, 0.5f});
    passing.GetGameObject().SetLayer(10);
    world.Frames(2);
    EXPECT_NEAR(cam.GetCurrentDistance(), cam.distance, 1e-3f);
}

TEST_F(ThirdPersonCameraTest, ItTrailsTheTargetCriticallyDampedAndBacksOffWhileItRuns) {
    cam.followSmoothTime = 0.2f;
    cam.distanceSmoothTime = 0.2f;
    cam.runDistance = 1.5f;
    cam.runSpeed = 8;
    world.Frames(2);
    const float behind = view.GetPosition().z;

    // One step of 1 unit forward: the camera lags, then closes in without overshooting.
    target.GetTransform().SetPosition({0, 0, 1});
    world.Frames(1);
    EXPECT_LT(view.GetPosition().z - behind, 0.5f);
    float last = view.GetPosition().z;
    for (int i = 0; i < 60; ++i) {
        world.Frames(1);
        EXPECT_GE(view.GetPosition().z, last - 1e-5f) << "frame " << i;
        EXPECT_LE(view.GetPosition().z, behind + 1 + 1e-4f) << "frame " << i;
        last = view.GetPosition().z;
    }
    EXPECT_NEAR(last, behind + 1, 0.01f);
    EXPECT_NEAR(cam.GetWantedDistance(), cam.distance, 1e-3f);

    // Running at 8 units a second for two seconds: the camera sits runDistance farther back (the
    // look point is held rigid here, so its trailing does not add to the distance).
    cam.followSmoothTime = 0;
    for (int i = 0; i < 120; ++i) {
        target.GetTransform().SetPosition(target.GetTransform().GetPosition() + glm::vec3(0, 0, 8.f / 60));
        world.Frames(1);
    }
    EXPECT_NEAR(cam.GetWantedDistance(), cam.distance + 1.5f, 1e-3f);
    EXPECT_NEAR(cam.GetCurrentDistance(), cam.distance + 1.5f, 0.05f);
    // Walking pace (a quarter of it) earns nothing extra.
    for (int i = 0; i < 60; ++i) {
        target.GetTransform().SetPosition(target.GetTransform().GetPosition() + glm::vec3(0, 0, 4.f / 60));
        world.Frames(1);
    }
    EXPECT_NEAR(cam.GetWantedDistance(), cam.distance, 1e-3f);

    // Put somewhere far: a cut, no long glide across the city.
    target.GetTransform().SetPosition({100, 0, 0});
    world.Frames(1);
    EXPECT_NEAR(glm::distance(view.GetPosition(), glm::vec3(100, 1.6f, 0)), cam.distance, 1e-3f);
}

TEST_F(ThirdPersonCameraTest, BadSizesAndTimesAreReportedAndTurnedOff) {
    // Made inactive, so the values are in place when it wakes.
    GameObject& bad = world.Make("Bad");
    bad.SetActive(false);
    auto& settings = bad.AddComponent<ThirdPersonCamera>();
    settings.followSmoothTime = -1;
    settings.collisionRadius = std::nanf("");
    bad.SetActive(true);
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_EQ(settings.followSmoothTime, 0);
    EXPECT_EQ(settings.collisionRadius, 0);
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
