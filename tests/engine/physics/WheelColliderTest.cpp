/*
 * Drives a small car to check wheel colliders: suspension at rest, motor and brake, steering, and
 * wheels hanging in the air. SetUp builds the ground, the car and its wheels and lets the car
 * settle, so each test starts from a standing car. Tests set the controls through Drive, step the
 * world and then read the body's motion and the wheels' own reports. The order of the wheel list
 * matters, since Drive picks front and rear wheels by index.
 */
#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

#include "PhysicsTestKit.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// A 1000 kg car on wide flat ground: a box body and four ray-cast wheels, +Z forward.
class WheelColliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::MakeBox("Ground", {0, -0.5f, 0}, {400, 1, 400});
        GameObject& car = world.Make("Car");
        car.GetTransform().SetPosition({0, 0.6f, 0});
        body = &car.AddComponent<Rigidbody>();
        body->mass = 1000;
        auto& chassis = car.AddComponent<BoxCollider>();
        chassis.SetSize({1.8f, 0.5f, 4});
        chassis.SetCenter({0, 0.5f, 0});
        // Front pair first (z = 1.4), then the rear pair; Drive and the tests that read wheels[2]
        // rely on this order.
        const glm::vec3 mounts[] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
        for (const glm::vec3& m : mounts) {
            GameObject& w = world.Make("Wheel", &car.GetTransform());
            w.GetTransform().SetLocalPosition(m);
            auto& wheel = w.AddComponent<WheelCollider>();
            wheel.radius = 0.35f;
            wheels.push_back(&wheel);
        }
        // Lets the suspension settle before a test starts measuring.
        world.Step(1);
    }
    // Rear wheels get the motor, front wheels the steering and all four the brake. The values stay
    // on the wheels until the next call, so one call covers many steps.
    void Drive(float motor, float brake, float steer) {
        for (size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->motorTorque = i >= 2 ? motor : 0;
            wheels[i]->brakeTorque = brake;
            wheels[i]->steerAngle = i < 2 ? steer : 0;
        }
    }
    [[nodiscard]] float Speed() const { return glm::length(body->GetVelocity()); }

    test::TestWorld world{{}, 60};
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelColliderTest, CarRestsOnItsSuspension) {
    for (const WheelCollider* w : wheels) {
        EXPECT_TRUE(w->IsGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // Each wheel should carry a quarter of the weight, 1000 * 9.81 / 4 = 2452.5 N, give or
        // take 300.
        EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 300);
        EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Ground");
        glm::vec3 position;
        glm::quat rotation;
        w->GetWorldPose(position, rotation);
        // A wheel of radius 0.35 standing on ground at y = 0 has its centre at that height.
        EXPECT_NEAR(position.y, 0.35f, 0.02f);
    }
    EXPECT_LT(Speed(), 0.05f);
    EXPECT_GT(body->GetPosition().y, 0.3f);
}

TEST_F(WheelColliderTest, MotorDrivesForwardAndTheBrakeStopsTheCar) {
    Drive(600, 0, 0);
    world.Step(3);
    EXPECT_GT(body->GetVelocity().z, 3.f);
    EXPECT_GT(body->GetPosition().z, 4.f);
    EXPECT_NEAR(body->GetPosition().x, 0.f, 0.05f);
    // wheels[2] is a driven rear wheel.
    EXPECT_GT(wheels[2]->GetRpm(), 60.f);
    Drive(0, 3000, 0);
    world.Step(3);
    EXPECT_LT(Speed(), 0.05f);
    const float stoppedAt = body->GetPosition().z;
    world.Step(1);
    // The brake is still on, so a further second must not let the car creep.
    EXPECT_NEAR(body->GetPosition().z, stoppedAt, 0.01f);
    EXPECT_NEAR(wheels[2]->GetRpm(), 0.f, 1.f);
}

TEST_F(WheelColliderTest, SteeredFrontWheelsTurnTheCarRight) {
    Drive(600, 0, 20);
    world.Step(4);
    const glm::vec3 forward = body->GetTransform().GetForward();
    // +X is the car's right; 0.3 means a turn of at least about 17 degrees.
    EXPECT_GT(forward.x, 0.3f);
    EXPECT_GT(body->GetPosition().x, 1.f);
    // It turns rather than slides, and stays upright.
    EXPECT_GT(body->GetTransform().GetUp().y, 0.95f);
    const glm::vec3 v = body->GetVelocity();
    EXPECT_GT(glm::dot(glm::normalize(v), forward), 0.9f);
}

TEST_F(WheelColliderTest, WheelsInTheAirSpinUnderTheMotorAndTheCarFallsWithoutThem) {
    body->GetTransform().SetPosition({0, 5, 0});
    body->SetVelocity({0, 0, 0});
    Drive(100, 0, 0);
    // Two frames are far too short to fall from y = 5 to the ground, so the wheels have nothing to
    // stand on.
    world.Frames(2);
    for (const WheelCollider* w : wheels)
        EXPECT_FALSE(w->IsGrounded());
    glm::vec3 position;
    glm::quat rotation;
    wheels[0]->GetWorldPose(position, rotation);
    // Without ground the wheel hangs at the end of its suspension, 0.3 below its mount.
    EXPECT_NEAR(position.y, wheels[0]->GetTransform().GetPosition().y - 0.3f, 1e-4f);
    EXPECT_GT(wheels[2]->GetRpm(), 0.f);
    for (WheelCollider* w : wheels)
        Destroy(w);
    // The chassis centre is 0.5 above the body's origin and its half height is 0.25, so its
    // underside is at +0.25 and the origin comes to rest at -0.25.
    world.Step(2);
    // Without wheels the chassis box rests on the ground.
    EXPECT_NEAR(body->GetPosition().y, -0.25f, 0.05f);
}

}  // namespace
}  // namespace sky
