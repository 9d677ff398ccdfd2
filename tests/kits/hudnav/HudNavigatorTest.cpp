#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "kits/hudnav/HudNavigator.h"
#include "kits/hudnav/HudWaypoint.h"
#include "support/AllocationCount.h"
#include "support/TestWorld.h"

namespace sky::hudnav {
namespace {

/// A main camera at the origin looking along +Z, and a navigator on a 1920 x 1080 HUD canvas
/// shown on a 1280 x 720 screen (2/3 pixel per layout unit).
class HudNavigatorTest : public ::testing::Test {
protected:
    HudNavigatorTest() {
        Screen::Reset();
        GameObject& cam = world.Make("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        GameObject& hud = world.Make("HUD");
        hud.AddComponent<Canvas>();
        navigator = &hud.AddComponent<HudNavigator>();
        player = &world.Make("Hero").GetTransform();
        navigator->SetPlayer(player);
    }
    ~HudNavigatorTest() override { Screen::Reset(); }

    HudWaypoint& Waypoint(glm::vec3 position) {
        GameObject& go = world.Make("Target");
        go.GetTransform().SetPosition(position);
        return go.AddComponent<HudWaypoint>();
    }
    /// Centre of the waypoint's marker in screen pixels.
    glm::vec2 MarkerCentre(const HudWaypoint& w) const {
        return navigator->GetMarker(w)->GetComponent<UIRect>()->GetScreenRect().GetCenter();
    }
    const Text& Label(const HudWaypoint& w) const {
        return *navigator->GetMarker(w)->GetComponentInChildren<Text>(true);
    }
    /// Marker centres keep this many pixels from the screen edges.
    float Pad() const { return navigator->edgePadding * 2.f / 3.f; }

    test::TestWorld world;
    Camera* camera = nullptr;
    HudNavigator* navigator = nullptr;
    Transform* player = nullptr;
};

TEST_F(HudNavigatorTest, MarkerFollowsTheWaypointsScreenPosition) {
    HudWaypoint& w = Waypoint({2, 1, 10});
    world.Frames(1);
    ASSERT_NE(navigator->GetMarker(w), nullptr);
    EXPECT_EQ(navigator->GetMarker(w)->GetTransform().GetParent(), &navigator->GetTransform());
    for (const glm::vec3 p : {glm::vec3(2, 1, 10), glm::vec3(-3, -1, 20), glm::vec3(0, 0, 5)}) {
        w.GetTransform().SetPosition(p);
        world.Frames(1);
        const glm::vec3 expected = camera->WorldToScreenPoint(p);
        EXPECT_NEAR(MarkerCentre(w).x, expected.x, 1e-2) << p.x;
        EXPECT_NEAR(MarkerCentre(w).y, expected.y, 1e-2) << p.x;
        EXPECT_FALSE(navigator->IsPinned(w));
    }
    // The camera turns away to the left: the marker slides right with the view.
    camera->GetTransform().SetEulerAngles({0, -20, 0});
    world.Frames(1);
    EXPECT_NEAR(MarkerCentre(w).x, camera->WorldToScreenPoint(w.GetTransform().GetPosition()).x, 1e-2);
}

TEST_F(HudNavigatorTest, OffScreenOrBehindTheCameraTheMarkerSitsOnTheNearestEdge) {
    struct Case {
        const char* what;
        glm::vec3 position;
        glm::vec2 expected;  // -1 = the low edge, 1 = the high edge, 0 = the screen's middle
    };
    const Case cases[] = {
        {"far right ahead", {100, 0, 10}, {1, 0}},     {"high above ahead", {0, 100, 10}, {0, 1}},
        {"behind, to the right", {5, 0, -10}, {1, 0}}, {"behind, to the left", {-5, 0, -10}, {-1, 0}},
        {"straight behind", {0, 0, -10}, {0, -1}},
    };
    HudWaypoint& w = Waypoint({0, 0, 10});
    const glm::vec2 screen = Screen::GetSize();
    for (const Case& c : cases) {
        w.GetTransform().SetPosition(c.position);
        world.Frames(1);
        EXPECT_TRUE(navigator->IsPinned(w)) << c.what;
        const glm::vec2 at = MarkerCentre(w);
        for (int axis = 0; axis < 2; ++axis) {
            const float want = c.expected[axis] < 0   ? Pad()
                               : c.expected[axis] > 0 ? screen[axis] - Pad()
                                                      : screen[axis] / 2;
            EXPECT_NEAR(at[axis], want, 1e-2) << c.what << " axis " << axis;
        }
    }
    // Near the edge but on screen: kept inside the padding, not pinned.
    w.GetTransform().SetPosition({8.9f, 0, 10});
    world.Frames(1);
    EXPECT_FALSE(navigator->IsPinned(w));
    EXPECT_LE(MarkerCentre(w).x, screen.x - Pad() + 1e-2f);
}

TEST_F(HudNavigatorTest, OnASafeCanvasMarkersKeepInsideTheSafeArea) {
    navigator->GetComponent<Canvas>()->safeArea = true;
    Screen::SetSafeArea({100, 50, 1000, 600});
    HudWaypoint& w = Waypoint({100, 0, 10});
    world.Frames(1);
    EXPECT_NEAR(MarkerCentre(w).x, 1100 - Pad(), 1e-2);
    w.GetTransform().SetPosition({0, 0, -10});
    world.Frames(1);
    EXPECT_NEAR(MarkerCentre(w).y, 50 + Pad(), 1e-2) << "straight behind: the safe area's bottom";
    EXPECT_NEAR(MarkerCentre(w).x, 600, 1e-2) << "in the middle of the safe area";
}

TEST_F(HudNavigatorTest, MarkersOverThePlayersFigureHideAndFadeNearIt) {
    // The hero stands 10 m ahead of the camera, a unit box on screen.
    player->SetPosition({0, 0, 10});
    world.Make("Body", player).AddComponent<MeshRenderer>();
    HudWaypoint& w = Waypoint({0, 0, 10});
    w.color = {1, 0.5f, 0, 1};
    auto marker = [&] { return navigator->GetMarker(w); };
    auto alpha = [&] { return marker()->GetComponent<Image>()->color.a; };
    world.Frames(1);
    EXPECT_FALSE(marker()->IsActiveSelf()) << "right over the hero";
    w.GetTransform().SetPosition({5, 0, 10});
    world.Frames(1);
    ASSERT_TRUE(marker()->IsActiveSelf());
    EXPECT_FLOAT_EQ(alpha(), 1) << "well clear of the hero";
    EXPECT_EQ(Label(w).outlineColor, navigator->labelOutline);
    // Just clear of the hero's figure, within the clearance: half faded, the label with it.
    w.GetTransform().SetPosition({1.7f, 0, 10});
    world.Frames(1);
    ASSERT_TRUE(marker()->IsActiveSelf());
    EXPECT_GT(alpha(), 0.1f);
    EXPECT_LT(alpha(), 0.9f);
    EXPECT_FLOAT_EQ(Label(w).color.a, alpha());
    EXPECT_FLOAT_EQ(Label(w).outlineColor.a, navigator->labelOutline.a * alpha());
    EXPECT_FLOAT_EQ(marker()->GetComponent<Image>()->color.r, 1) << "only faded, not tinted";
}

TEST_F(HudNavigatorTest, LabelShowsTheDistanceFromThePlayer) {
    HudWaypoint& w = Waypoint({0, 0, 10});
    player->SetPosition({0, 0, 4});
    world.Frames(1);
    EXPECT_EQ(Label(w).text, "6 m");
    EXPECT_TRUE(Label(w).GetGameObject().IsActiveInHierarchy());
    player->SetPosition({0, 3, 14});  // 5 units away
    world.Frames(1);
    EXPECT_EQ(Label(w).text, "5 m");
    // Without a player, distances are the camera's.
    navigator->SetPlayer(nullptr);
    world.Frames(1);
    EXPECT_EQ(Label(w).text, "10 m");

    w.showDistance = false;
    world.Frames(1);
    EXPECT_FALSE(Label(w).GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(navigator->GetMarker(w)->IsActiveInHierarchy());
}

TEST_F(HudNavigatorTest, ASteadyFrameAllocatesNothing) {
    // Markers are placed every frame around the hero's figure: once made, that costs no heap.
    player->SetPosition({0, 0, 10});
    world.Make("Body", player).AddComponent<MeshRenderer>();
    world.Make("Head", &world.Make("Torso", player).GetTransform()).AddComponent<MeshRenderer>();
    HudWaypoint& onScreen = Waypoint({3, 0, 10});
    Waypoint({0, 0, -10});  // behind: pinned to an edge
    world.Frames(5);
    ASSERT_TRUE(navigator->GetMarker(onScreen)->IsActiveSelf());
    EXPECT_EQ(test::AllocationsDuring([&] { world.Frames(30); }), 0);
}

TEST_F(HudNavigatorTest, MarkersHideBeyondRangeAndGoWithTheirWaypoints) {
    HudWaypoint& near = Waypoint({0, 0, 10});
    HudWaypoint& far = Waypoint({0, 0, 30});
    near.range = far.range = 20;
    world.Frames(1);
    EXPECT_TRUE(navigator->GetMarker(near)->IsActiveSelf());
    EXPECT_FALSE(navigator->GetMarker(far)->IsActiveSelf());
    player->SetPosition({0, 0, 15});  // now 15 from far, 5 from near
    world.Frames(1);
    EXPECT_TRUE(navigator->GetMarker(far)->IsActiveSelf());
    far.range = 0;  // 0 = any distance
    player->SetPosition({0, 0, -500});
    world.Frames(1);
    EXPECT_TRUE(navigator->GetMarker(far)->IsActiveSelf());
    EXPECT_FALSE(navigator->GetMarker(near)->IsActiveSelf());

    // A hidden waypoint's marker is removed; shown again it gets a new one.
    far.GetGameObject().SetActive(false);
    world.Frames(1);
    EXPECT_EQ(navigator->GetMarker(far), nullptr);
    EXPECT_EQ(navigator->GetTransform().GetChildCount(), 1);
    far.GetGameObject().SetActive(true);
    Destroy(&near.GetGameObject());
    world.Frames(2);
    EXPECT_NE(navigator->GetMarker(far), nullptr);
    EXPECT_EQ(navigator->GetTransform().GetChildCount(), 1);
}

}  // namespace
}  // namespace sky::hudnav
