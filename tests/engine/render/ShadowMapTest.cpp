#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ShadowMap.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

constexpr int kTexels = 1024;

/// Where a world point lands in the map, in texels.
glm::vec2 Texel(const glm::mat4& sun, const glm::vec3& world) {
    const glm::vec4 clip = sun * glm::vec4(world, 1);
    return glm::vec2(clip) * (kTexels * 0.5f);
}

/// The map's side in world units (clip x spans 2).
float Width(const glm::mat4& sun) {
    return 2.f / glm::length(glm::vec3(sun[0][0], sun[1][0], sun[2][0]));
}

// Edges that crawl or swell while the camera moves are what a fitted shadow map must not show:
// the map keeps its size however the camera turns, moves only in whole texels, and holds the view.
TEST(ShadowMapTest, TheFitKeepsItsSizeMovesInWholeTexelsAndHoldsTheView) {
    test::TestWorld world;
    Screen::SetSize(1280, 720);
    Camera& camera = world.Make("Camera").AddComponent<Camera>();
    const glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.5f, -0.8f, 0.3f));
    float width = 0;
    for (const float yaw : {0.f, 37.f, 90.f, 211.f}) {
        for (const float step : {0.f, 0.013f, 0.31f, 7.77f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << ", moved " << step);
            camera.GetTransform().SetPosition({10 + step, 2, -40 + step * 0.5f});
            camera.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(10, yaw, 0))));
            const glm::mat4 sun = ShadowMap::Fit(camera, sunDirection, ShadowMap::kDistance, kTexels);
            if (width == 0) width = Width(sun);
            EXPECT_NEAR(Width(sun), width, 1e-3f);
            const glm::vec2 origin = Texel(sun, glm::vec3(0));
            EXPECT_NEAR(origin.x, std::round(origin.x), 2e-2f);
            EXPECT_NEAR(origin.y, std::round(origin.y), 2e-2f);
            // The far corners of the shadowed part of the view lie inside the map.
            for (const glm::vec3 corner : {glm::vec3(0, 0, 1), glm::vec3(1, 1, 1), glm::vec3(0, 1, 1)}) {
                const glm::vec3 p =
                    camera.ViewportToWorldPoint({corner.x, corner.y, ShadowMap::kDistance});
                const glm::vec4 clip = sun * glm::vec4(p, 1);
                EXPECT_LE(std::abs(clip.x), 1.f);
                EXPECT_LE(std::abs(clip.y), 1.f);
                EXPECT_GT(clip.z, -1.f);
                EXPECT_LT(clip.z, 1.f);
            }
        }
    }
    Screen::Reset();
}

}  // namespace
}  // namespace sky
