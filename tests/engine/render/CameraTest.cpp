/*
 * Checks the camera's conversions between viewport, screen and world, the visibility and screen
 * rectangles derived from its frustum, and the choice of the main camera. The fixture places one
 * tagged camera and one box in a fresh world, and the tests move, turn or disable them and compare
 * the answers with hand-computed geometry. Screen size is static state that the projections depend
 * on, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/epsilon.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <optional>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

/// A main camera at (0, 2, -10) looking along +Z, and a unit box renderer to move around.
class CameraTest : public ::testing::Test {
protected:
    // The expected numbers rely on a 1280 x 720 screen after Reset, with its centre at (640, 360).
    CameraTest() {
        Screen::Reset();
        GameObject& go = world.Make("Main Camera");
        go.SetTag("MainCamera");
        go.GetTransform().SetPosition({0, 2, -10});
        camera = &go.AddComponent<Camera>();
        box = &world.Make("Box").AddComponent<MeshRenderer>();
    }
    // Without this, the 800 x 600 size set by one test would carry over into later ones.
    ~CameraTest() override { Screen::Reset(); }
    test::TestWorld world;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
};

TEST_F(CameraTest, CentreRayIsTheForwardAxisFromTheNearPlane) {
    // Euler angles in degrees, including a roll and a pitch of 89 that is almost vertical.
    const glm::vec3 turns[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 0}, {-20, 200, 15}, {89, 0, 0}};
    for (const glm::vec3& e : turns) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        camera->GetTransform().SetEulerAngles(e);
        const Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
        const glm::vec3 forward = camera->GetTransform().GetForward();
        EXPECT_TRUE(Near(ray.direction, forward));
        // The ray starts on the near plane, not at the camera; through the centre that offset lies
        // purely along forward.
        EXPECT_TRUE(Near(ray.origin, camera->GetTransform().GetPosition() + forward * camera->nearClipPlane));
        EXPECT_TRUE(Near(camera->ScreenPointToRay({640, 360, 0}).direction, forward));
    }
}

TEST_F(CameraTest, ViewportAndScreenPointsRoundTripThroughTheWorld) {
    camera->GetTransform().SetEulerAngles({10, 30, 0});
    Screen::SetSize(800, 600);
    // x and y run from 0 to 1 across the viewport, while z is the depth ahead of the camera in
    // world units.
    const glm::vec3 points[] = {{0.5f, 0.5f, 5}, {0, 0, 20}, {1, 1, 3}, {0.25f, 0.8f, 100}};
    for (const glm::vec3& v : points) {
        // This point hides the fixture's world inside the loop.
        const glm::vec3 world = camera->ViewportToWorldPoint(v);
        EXPECT_TRUE(Near(camera->WorldToViewportPoint(world), v, 1e-3f));
        // The ray through the point's screen position passes through the point.
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        EXPECT_TRUE(Near(screen, {v.x * 800, v.y * 600, v.z}, 1e-2f));
        const Ray ray = camera->ScreenPointToRay(screen);
        // The direction has unit length, so the dot product is the distance along the ray that
        // GetPoint expects.
        const float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_TRUE(Near(ray.GetPoint(along), world, 1e-3f));
    }
    // The viewport's right edge at the side of the vertical field of view follows the aspect.
    camera->GetTransform().SetEulerAngles({0, 0, 0});
    // At depth 1 half the height is tan 30 = 0.577, and the 4:3 aspect widens it to 0.770.
    const glm::vec3 right = camera->ViewportToWorldPoint({1, 0.5f, 1});
    EXPECT_NEAR(right.x, std::tan(glm::radians(30.f)) * 800.f / 600.f, 1e-4f);
}

TEST_F(CameraTest, RendererVisibilityFollowsTheFrustumOfEnabledCameras) {
    struct Case {
        const char* what;
        glm::vec3 position;
        bool visible;
    };
    // The box reaches 0.5 m from its centre. At x = 20.9 its left side is at 20.4, inside the 20.5
    // m edge. At 21.6 it starts at 21.1, outside even at the box's far face, 20.5 m deep, where
    // the view reaches 21.04.
    const Case cases[] = {
        {"ahead", {0, 2, 10}, true},
        {"behind the camera", {0, 2, -20}, false},
        {"just behind the near plane, overlapping it", {0, 2, -10}, true},
        {"far to the side", {60, 2, 0}, false},
        {"above the view", {0, 40, 0}, false},
        {"beyond the far plane", {0, 2, 1200}, false},
        // 20 m ahead the view is 20.5 m wide on each side.
        {"across the right edge", {20.9f, 2, 10}, true},
        {"just past the right edge", {21.6f, 2, 10}, false},
    };
    for (const Case& c : cases) {
        box->GetTransform().SetPosition(c.position);
        EXPECT_EQ(box->IsVisible(), c.visible) << c.what;
    }
    box->GetTransform().SetPosition({0, 2, 10});
    ASSERT_TRUE(box->IsVisible());
    camera->GetTransform().SetEulerAngles({0, 180, 0});
    EXPECT_FALSE(box->IsVisible()) << "the camera turned away";
    camera->GetTransform().SetEulerAngles({0, 0, 0});
    // One degree leaves about 0.31 m on each side at 20 m, while the box spans x from 2.5 to 3.5.
    camera->fieldOfView = 1;
    box->GetTransform().SetPosition({3, 2, 10});
    EXPECT_FALSE(box->IsVisible()) << "a narrow lens";
    camera->fieldOfView = 60;
    EXPECT_TRUE(box->IsVisible());
    box->GetGameObject().SetLayer(4);
    // Clears only bit 4, the box's layer; -1 below sets every bit again. Each change is undone
    // before the next so that a failure has a single cause.
    camera->cullingMask = ~(1 << 4);
    EXPECT_FALSE(box->IsVisible()) << "a camera draws only its layers";
    camera->cullingMask = -1;
    box->SetEnabled(false);
    EXPECT_FALSE(box->IsVisible()) << "a disabled renderer is not drawn";
    box->SetEnabled(true);
    camera->SetEnabled(false);
    EXPECT_FALSE(box->IsVisible()) << "no enabled camera";
    // A second camera that looks back sees what is behind the first.
    GameObject& rear = world.Make("Rear");
    rear.GetTransform().SetPosition({0, 2, -10});
    rear.GetTransform().SetEulerAngles({0, 180, 0});
    rear.AddComponent<Camera>();
    // The first camera is still disabled, so only the rear one can see the box. It has no
    // MainCamera tag: visibility does not depend on it.
    box->GetTransform().SetPosition({0, 2, -20});
    EXPECT_TRUE(box->IsVisible());
}

TEST_F(CameraTest, ScreenRectangleHoldsWhatAnObjectsRenderersDraw) {
    // A unit box 10 m ahead: its near face, 9.5 m away, spans 0.5 / (9.5 tan 30) of half the screen's height.
    box->GetTransform().SetPosition({0, 2, 0});
    // Gives about 32.8 pixels, so the rectangle is a square of about 65.6 around (640, 360).
    const float half = 0.5f / (9.5f * std::tan(glm::radians(30.f))) * 360;
    std::optional<Rect> r = camera->GetScreenRect(box->GetGameObject());
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, 640 - half, 0.05f);
    EXPECT_NEAR(r->y, 360 - half, 0.05f);
    EXPECT_NEAR(r->width, 2 * half, 0.05f);
    EXPECT_NEAR(r->height, 2 * half, 0.05f);
    // A renderer on a child counts; a disabled one does not.
    MeshRenderer& hat = world.Make("Hat", &box->GetTransform()).AddComponent<MeshRenderer>();
    // The hat's top is 2.5 m above the view axis and lands about 164 pixels above the centre,
    // against 32.8 for the box, well over the 50 asked for.
    hat.GetTransform().SetPosition({0, 4, 0});
    EXPECT_GT(camera->GetScreenRect(box->GetGameObject())->GetMax().y, r->GetMax().y + 50);
    hat.SetEnabled(false);
    EXPECT_NEAR(camera->GetScreenRect(box->GetGameObject())->GetMax().y, r->GetMax().y, 0.05f);
    // Behind the camera, or with nothing drawn, there is no rectangle.
    box->GetTransform().SetPosition({0, 2, -20});
    EXPECT_FALSE(camera->GetScreenRect(box->GetGameObject()));
    EXPECT_FALSE(camera->GetScreenRect(world.Make("Empty")));
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    GameObject& other = world.Make("Other");
    other.SetTag("MainCamera");
    Camera& second = other.AddComponent<Camera>();
    // This camera stays enabled throughout, yet GetMain returns null below once both tagged ones
    // are out.
    world.Make("Untagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::GetMain(), camera);
    // An inactive object takes its camera out of the choice just as disabling the component does.
    camera->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::GetMain(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::GetMain(), nullptr);
    camera->GetGameObject().SetActive(true);
    EXPECT_EQ(Camera::GetMain(), camera);
}

}  // namespace
}  // namespace sky
