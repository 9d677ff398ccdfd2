/*
 * Checks the HUD's answer to a blow: a flash that fades, and a marker on the side the blow came
 * from. A test first deals damage to the HealthController, which keeps where the blow came from,
 * and then calls Hurt, which takes no arguments and so depends on that order. The camera looks
 * along +X, so directions on screen differ from the world's axes.
 */
#include "game/core/DamageIndicator.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A hero at the origin seen by a main camera looking along +X (so "ahead" on screen is +X), and
/// the HUD's flash and marker.
class DamageIndicatorTest : public ::testing::Test {
protected:
    DamageIndicatorTest() {
        GameObject& cam = world.Make("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        cam.GetTransform().SetPositionAndRotation({-5, 2, 0}, Transform::EulerToQuat({10, 90, 0}));
        hud.AddComponent<Canvas>();
        indicator.health = &health;
        indicator.flash = &world.Make("Flash", &hud.GetTransform()).AddComponent<Image>();
        GameObject& marker = world.Make("Marker", &hud.GetTransform());
        marker.AddComponent<UIRect>();
        indicator.marker = &marker.AddComponent<Image>();
        indicator.markerRadius = 100;
        world.Frames(1);
    }
    glm::vec2 MarkerAt() const { return indicator.marker->GetComponent<UIRect>()->anchoredPosition; }

    test::TestWorld world;
    // These members are initialised in the order they are declared: the world has to come before
    // the objects made in it, and each object before its component.
    GameObject& hero = world.Make("Hero");
    character::HealthController& health = hero.AddComponent<character::HealthController>();
    GameObject& hud = world.Make("HUD");
    DamageIndicator& indicator = hud.AddComponent<DamageIndicator>();
};

TEST_F(DamageIndicatorTest, TheMarkerSitsOnTheSideTheBlowCameFromAsTheCameraSeesIt) {
    struct Case {
        const char* what;
        glm::vec3 from;
        glm::vec2 marker;
    };
    // The side is measured from the hero and not from the camera: x -3 is in front of the camera
    // at x -5, yet behind the hero, so the marker goes to the bottom. For {3, 1, 3} the flat
    // direction is (0.707, 0.707), and a radius of 100 puts the marker 70.71 left and 70.71 up.
    const Case cases[] = {
        {"ahead of the camera: top", {10, 1, 0}, {0, 100}},
        {"behind the hero: bottom", {-3, 1, 0}, {0, -100}},
        {"on the camera's right (-Z when looking along +X): right", {0, 1, -4}, {100, 0}},
        {"ahead and left: upper left", {3, 1, 3}, glm::vec2(-70.71f, 70.71f)},
    };
    for (const Case& c : cases) {
        health.TakeDamage(1, nullptr, c.from);
        indicator.Hurt();
        EXPECT_TRUE(indicator.marker->GetGameObject().IsActiveSelf()) << c.what;
        EXPECT_NEAR(glm::distance(MarkerAt(), c.marker), 0, 0.05f) << c.what;
    }
}

TEST_F(DamageIndicatorTest, TheFlashAndTheMarkerFadeAndHideAndABlowFromNowhereOnlyFlashes) {
    EXPECT_FALSE(indicator.flash->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(indicator.marker->GetGameObject().IsActiveSelf());
    health.TakeDamage(1, nullptr, {10, 0, 0});
    indicator.Hurt();
    EXPECT_FLOAT_EQ(indicator.flash->color.a, indicator.flashAlpha);
    // The fade is linear, so half the time leaves half the alpha, give or take a frame.
    world.Step(indicator.flashTime / 2);
    EXPECT_NEAR(indicator.flash->color.a, indicator.flashAlpha / 2, 0.03f);
    world.Step(indicator.flashTime / 2 + 0.05);
    EXPECT_FALSE(indicator.flash->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(indicator.marker->GetGameObject().IsActiveSelf()) << "the marker lasts longer";
    world.Step(indicator.markerTime);
    EXPECT_FALSE(indicator.marker->GetGameObject().IsActiveSelf());

    // No origin is given this time, so the marker has to stay hidden even though the previous blow
    // had one.
    health.TakeDamage(1);
    indicator.Hurt();
    EXPECT_TRUE(indicator.flash->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(indicator.marker->GetGameObject().IsActiveSelf());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky::game
