/*
 * Steps a world by one second and checks that a camera orbiting a point keeps its distance and
 * height while facing it, and that without a point it stays where it is.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/frontend/RotateCameraAround.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(RotateCameraAroundTest, OrbitsThePointAtSpeedDegreesPerSecondFacingIt) {
    test::TestWorld world;
    GameObject& centre = world.Make("Centre");
    centre.GetTransform().SetPosition({2, 1, 0});
    GameObject& camera = world.Make("Camera");
    camera.GetTransform().SetPosition({2, 1, 5});
    auto& orbit = camera.AddComponent<RotateCameraAround>();
    orbit.ObjectLookAt = &centre.GetTransform();
    // At 90 degrees per second, the one-second step is a quarter turn: the offset (0, 0, 5) from
    // the centre becomes (5, 0, 0), which puts the camera at (7, 1, 0).
    orbit.speed = 90;
    world.Step(1.0);
    const glm::vec3 p = camera.GetTransform().GetPosition();
    EXPECT_NEAR(glm::distance(p, glm::vec3(2, 1, 0)), 5.f, 1e-3f) << "the radius holds";
    EXPECT_NEAR(p.y, 1.f, 1e-4f) << "about the world up axis";
    // A quarter turn about +y takes +z to +x.
    EXPECT_NEAR(p.x, 7.f, 0.1f);
    EXPECT_NEAR(p.z, 0.f, 0.1f);
    const glm::vec3 towards = glm::normalize(glm::vec3(2, 1, 0) - p);
    EXPECT_GT(glm::dot(camera.GetTransform().GetForward(), towards), 0.99f) << "facing the point";
}

TEST(RotateCameraAroundTest, WithoutAPointItTurnsInPlace) {
    test::TestWorld world;
    GameObject& camera = world.Make("Camera");
    camera.GetTransform().SetPosition({0, 2, 3});
    auto& orbit = camera.AddComponent<RotateCameraAround>();
    world.Step(1.0);
    // With no point given, the component takes its own transform, so the radius is zero and the
    // position must not move.
    EXPECT_EQ(orbit.ObjectLookAt.Get(), &camera.GetTransform());
    EXPECT_NEAR(glm::distance(camera.GetTransform().GetPosition(), glm::vec3(0, 2, 3)), 0.f, 1e-4f);
}

}  // namespace
}  // namespace sky::game
