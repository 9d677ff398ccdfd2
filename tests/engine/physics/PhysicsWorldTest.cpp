/*
 * Checks how the physics world advances: fixed steps of 0.02 s whatever the frame rate, gravity
 * that can change at run time, and results that repeat exactly. Each scene gets its own TestWorld,
 * which brings the PhysicsWorld into being, and time moves only through Step and Frames. The
 * replay test runs one crowded scene twice from nothing and compares what RunBusyScene copied out
 * of each run.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::MakeBall;
using test::MakeBox;

TEST(PhysicsWorldTest, TheRuntimeMakesOneWorldWithEarthGravity) {
    test::TestWorld world;
    PhysicsWorld* first = PhysicsWorld::TryGet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&PhysicsWorld::Get(), first);
    EXPECT_EQ(first->GetGravity(), glm::vec3(0, -9.81f, 0));
}

TEST(PhysicsWorldTest, BallFallsUnderGravityAtTheFixedStepAndLandsOnTheGround) {
    // At 60 frames per second a frame is shorter than a step, so some frames run no step at all;
    // the step count must still follow the time.
    test::TestWorld world({}, 60);
    MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& ball = MakeBall("Ball", {0, 10, 0});
    world.Step(0.5);
    // 25 steps of 0.02 s in 0.5 s of frames at 60 fps.
    EXPECT_EQ(PhysicsWorld::Get().GetStepCount(), 25);
    // 25 steps of 0.02 s give -9.81 * 0.5 = -4.905.
    EXPECT_NEAR(ball.GetVelocity().y, -9.81f * 0.5f, 0.05f);
    EXPECT_EQ(ball.GetTransform().GetPosition(), ball.GetPosition());
    // Falling the 9.5 units to rest height takes about 1.4 s, so the ball has time to settle.
    world.Step(3);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.05f);
}

TEST(PhysicsWorldTest, GravityChangesForBodiesThatUseIt) {
    // At 50 frames per second each frame is one step of 0.02 s, so 10 frames make 0.2 s and a
    // speed of 2 * 0.2 = 0.4.
    test::TestWorld world({}, 50);
    Rigidbody& falling = MakeBall("Falling", {0, 0, 0});
    Rigidbody& floating = MakeBall("Floating", {5, 0, 0}, 0.5f, 1, false);
    // Set after the bodies exist, so the change must reach those already in the world.
    Physics::SetGravity({2, 0, 0});
    EXPECT_EQ(Physics::GetGravity(), glm::vec3(2, 0, 0));
    world.Frames(10);
    EXPECT_NEAR(falling.GetVelocity().x, 2 * 0.2f, 1e-4f);
    // Exactly zero: the new gravity replaces the old one and isn't added to it.
    EXPECT_EQ(falling.GetVelocity().y, 0.f);
    EXPECT_EQ(floating.GetVelocity(), glm::vec3(0));
    // A body switched to gravity later gets the current one.
    floating.useGravity = true;
    world.Frames(5);
    EXPECT_NEAR(floating.GetVelocity().x, 2 * 0.1f, 1e-4f);
}

/// What one run of the busy scene below leaves behind.
struct Replay {
    // Copied values and not pointers, since the world and its bodies are gone when RunBusyScene
    // returns.
    std::vector<glm::vec3> positions;
    std::vector<glm::quat> rotations;
    std::vector<std::string> contacts;
};

/// A pile of boxes and balls falling into a trigger on the ground, a driving car, and a ball that
/// removes itself inside its first contact.
Replay RunBusyScene() {
    test::TestWorld world({}, 60);
    std::vector<test::ContactSpy::Entry> log;
    std::vector<Rigidbody*> bodies;
    MakeBox("Ground", {0, -0.5f, 0}, {60, 1, 60});
    auto& zone = MakeBox("Zone", {0, 1, 0}, {6, 2, 6}, true);
    auto& zoneSpy = zone.GetGameObject().AddComponent<test::ContactSpy>();
    zoneSpy.log = &log;
    zoneSpy.label = "zone";
    for (int i = 0; i < 30; ++i) {
        // Five columns by three rows in two layers: i = 17 gives x = 0, z = -0.9 and y = 3.2, and
        // being odd it is a ball.
        const float x = static_cast<float>(i % 5) * 0.9f - 1.8f;
        const float z = static_cast<float>(i / 5 % 3) * 0.9f - 0.9f;
        const glm::vec3 at{x, 2.f + static_cast<float>(i / 15) * 1.2f, z};
        if (i % 2) {
            bodies.push_back(&MakeBall("Ball" + std::to_string(i), at, 0.4f));
        } else {
            GameObject& box = GameObject::Create("Box" + std::to_string(i));
            box.GetTransform().SetPosition(at);
            // Each box gets a different tilt, so they land on edges and corners and push each
            // other about.
            box.GetTransform().SetEulerAngles({static_cast<float>(i) * 7.f, 0, 11.f});
            bodies.push_back(&box.AddComponent<Rigidbody>());
            box.AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
        }
    }
    // Left out of bodies, because it destroys itself and a pointer to it would dangle when the
    // results are read.
    Rigidbody& quitter = MakeBall("Quitter", {3, 4, 3}, 0.3f);
    auto& quitterSpy = quitter.GetGameObject().AddComponent<test::ContactSpy>();
    // Destroying the object from inside its own contact callback puts removal in the middle of
    // contact handling, which must repeat exactly too.
    quitterSpy.react = [](test::ContactSpy& self, const std::string&, Collider*) {
        Destroy(&self.GetGameObject());
    };
    GameObject& car = GameObject::Create("Car");
    car.GetTransform().SetPosition({-10, 0.6f, -10});
    Rigidbody& carBody = car.AddComponent<Rigidbody>();
    carBody.mass = 800;
    car.AddComponent<BoxCollider>().SetSize({1.6f, 0.5f, 3.6f});
    for (const glm::vec3& m : {glm::vec3(-0.7f, 0, 1.2f), glm::vec3(0.7f, 0, 1.2f),
                               glm::vec3(-0.7f, 0, -1.2f), glm::vec3(0.7f, 0, -1.2f)}) {
        GameObject& w = GameObject::Create("Wheel", &car.GetTransform());
        w.GetTransform().SetLocalPosition(m);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.35f;
        wheel.motorTorque = 300;
        // Only the two front wheels, at positive z, steer; all four drive.
        wheel.steerAngle = m.z > 0 ? 15.f : 0.f;
    }
    // Added last, so that positions.back() is the car in the test below.
    bodies.push_back(&carBody);
    world.Step(3);
    Replay out;
    for (const Rigidbody* rb : bodies) {
        out.positions.push_back(rb->GetTransform().GetPosition());
        out.rotations.push_back(rb->GetTransform().GetRotation());
    }
    // The step number is part of the text, so the same contact one step later counts as a
    // difference.
    for (const auto& e : log)
        out.contacts.push_back(std::to_string(e.step) + " " + e.text);
    // The log is destroyed before the world, so callbacks during teardown must not write to it.
    zoneSpy.log = nullptr;
    return out;
}

TEST(PhysicsWorldTest, SameSetupTwiceGivesIdenticalResults) {
    const Replay first = RunBusyScene();
    const Replay second = RunBusyScene();
    ASSERT_EQ(first.positions.size(), second.positions.size());
    for (size_t i = 0; i < first.positions.size(); ++i) {
        // Compared without tolerance, as a tiny drift would grow in a pile like this.
        EXPECT_EQ(first.positions[i], second.positions[i]) << i;
        EXPECT_EQ(first.rotations[i], second.rotations[i]) << i;
    }
    EXPECT_EQ(first.contacts, second.contacts);
    // The scene did something worth replaying.
    EXPECT_GT(first.contacts.size(), 100u);
    // The car must have driven over 5 units from its start; a scene at rest would repeat
    // trivially.
    EXPECT_GT(glm::length(first.positions.back() - glm::vec3(-10, 0.6f, -10)), 5.f);
}

}  // namespace
}  // namespace sky
