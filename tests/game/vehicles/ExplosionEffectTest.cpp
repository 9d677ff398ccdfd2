/*
 * Renders one explosion in a small offscreen window and judges it by its live particle count and
 * by the bright pixels in captured frames. A picture of the empty scene comes first, then one
 * about a quarter of a second into the blast, and three seconds later the remaining children are
 * looked up by name. A capture is requested, filled by the next frame and then taken, so those
 * three calls must stay in that order.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/Gl.h"
#include "support/GlRequirement.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// Pixels whose red and green are both near full: fire and sparks, not the sky or the street.
int BrightPixels(const Pixmap& picture) {
    // Blue is not looked at, so white counts as well: (1, 0.8, 0.2) is bright, while (0.9, 0.9,
    // 0.9) is not, as its red falls short of 0.92.
    int bright = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const Color c = picture.GetPixel(x, y);
            if (c.r > 0.92f && c.g > 0.75f) ++bright;
        }
    return bright;
}

TEST(ExplosionEffectTest, TheCarExplosionBurstsIntoBrightParticlesOnScreenAndHeadlessAlike) {
    WindowSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.forceOffscreen = true;
    settings.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) SKY_GL_UNAVAILABLE(error);
    {
        // The inner block ends the world, and with it the render system that was given the window,
        // before the window itself is closed below.
        test::TestWorld world;
        RenderSystem& render = world.Rt().AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(*window));
        ASSERT_TRUE(render.IsReady());
        GameObject& cam = world.Make("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        cam.GetTransform().SetPosition({0, 1.5f, -10});
        world.Make("Sun").AddComponent<Light>();
        world.Frames(1);
        render.RequestCapture();
        world.Frames(1);
        const auto before = render.TakeCapture();
        ASSERT_TRUE(before.has_value());

        Template* explosion = world.Load<Template>("Explosion");
        ASSERT_NE(explosion, nullptr);
        GameObject* blast = explosion->Instantiate({0, 0, 0}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(blast, nullptr);
        world.Step(0.25);
        // Summed over the particle systems under the blast, so 100 is a floor for the whole effect
        // and not for each system.
        int live = 0;
        for (const ParticleSystem* ps : blast->GetComponentsInChildren<ParticleSystem>()) live += ps->GetParticleCount();
        EXPECT_GT(live, 100) << "fire, sparks and smoke all burst";
        render.RequestCapture();
        world.Frames(1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const auto after = render.TakeCapture();
        ASSERT_TRUE(after.has_value());
        EXPECT_LT(BrightPixels(*before), 20);
        // 320 * 180 / 50 is 1152 pixels, 2 % of the view, against fewer than 20 before the blast.
        EXPECT_GT(BrightPixels(*after), 320 * 180 / 50) << "the blast lights up a good part of the view";

        // Long after, the fire and sparks are gone and only the wreck's smoke is left.
        world.Step(3);
        // A null result means the child object itself is gone, not just out of particles.
        EXPECT_EQ(blast->GetTransform().Find("Fire"), nullptr);
        EXPECT_EQ(blast->GetTransform().Find("Sparks"), nullptr);
        ASSERT_NE(blast->GetTransform().Find("WreckSmoke"), nullptr);
        EXPECT_GT(blast->GetTransform().Find("WreckSmoke")->GetGameObject().GetComponent<ParticleSystem>()->GetParticleCount(), 0);
    }
    window.reset();
    Screen::Reset();
}

}  // namespace
}  // namespace sky::game
