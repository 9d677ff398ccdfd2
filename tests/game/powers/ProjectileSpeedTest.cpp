#include "game/powers/ProjectileSpeed.h"

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(ProjectileSpeedTest, OneForceAlongItsForwardAxisAtCreation) {
    sky::test::TestWorld world;
    GameObject& go = world.Make("Bird");
    go.SetActive(false);
    go.GetTransform().SetEulerAngles({0, 90, 0});  // forward is +X
    auto& body = go.AddComponent<Rigidbody>();
    body.mass = 2;
    body.useGravity = false;
    go.AddComponent<SphereCollider>().isTrigger = true;
    go.AddComponent<ProjectileSpeed>().speed = 1000;
    go.SetActive(true);
    world.Frames(3);
    // A force of 1000 N over one 0.02 s step on 2 kg: 10 units per second, and no more after.
    EXPECT_TRUE(sky::test::Near(body.GetVelocity(), glm::vec3(10, 0, 0), 1e-3f));
}

}  // namespace
}  // namespace sky::game
