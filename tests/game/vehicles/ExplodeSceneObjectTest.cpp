/*
 * Tests what becomes of a traffic car that blows up or is culled: parts stripped, wheels pushed
 * off, paint swapped, body thrown up, wreck removed, and the traffic manager's count lowered once.
 * Some tests call the stripping and wheel steps on their own, others go through Explode or let the
 * manager clear a distant car. FarTrafficTest adds a hero, a camera and a manager, and runs long
 * enough for its car to become a dummy. Objects expected to vanish are held through Ref, which
 * tests false once its target is destroyed.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <set>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/DestroySceneObject.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/ExplodeSceneObject.h"
#include "game/vehicles/RandomMatColor.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/CarController.h"
#include "kits/vehicle/TrafficManager.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"
#include "support/kits/TrafficCar.h"

namespace sky::game {
namespace {

class ExplodeSceneObjectTest : public ::testing::Test {
protected:
    sky::test::TestWorld world;
};

TEST_F(ExplodeSceneObjectTest, StrippingLeavesALooseLightBodyTheKitNoLongerDrives) {
    GameObject& car = sky::test::MakeTrafficCar(world, {0, 0.1f, 0});
    ASSERT_NE(car.GetComponent<CarComponents>(), nullptr);
    world.Frames(1);
    auto* explode = car.GetComponent<ExplodeSceneObject>();
    ASSERT_NE(explode, nullptr);
    ASSERT_EQ(explode->wheels.size(), 4u);
    // Fetched before the stripping, because CarComponents, which leads to the handle, is itself
    // removed.
    const Ref<Transform> door = car.GetComponent<CarComponents>()->handleTrigger;
    ASSERT_TRUE(door && door->GetGameObject().IsActiveInHierarchy());
    explode->DestroyVehicleComponents();
    world.Frames(1);
    // No door left on the wreck for the hero to stand in.
    EXPECT_FALSE(door->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(car.GetComponent<vehicle::CarController>(), nullptr);
    EXPECT_EQ(car.GetComponent<vehicle::AIVehicle>(), nullptr);
    EXPECT_EQ(car.GetComponent<CarComponents>(), nullptr);
    EXPECT_TRUE(car.GetComponentsInChildren<WheelCollider>(true).empty());
    EXPECT_EQ(car.GetComponent<Rigidbody>()->mass, 1);
}

TEST_F(ExplodeSceneObjectTest, TheWheelsLeaveBothSidesEachWithItsOwnStrength) {
    // High in the air, turned, so nothing but the push moves the wheels sideways.
    GameObject& car = sky::test::MakeTrafficCar(world, {0, 50, 0}, 90);
    car.GetComponent<Rigidbody>()->useGravity = false;
    world.Frames(1);
    auto& explode = *car.GetComponent<ExplodeSceneObject>();
    // With the car turned by 90 degrees its right axis is no longer world X, so a push along a
    // fixed world axis would project to about zero here and fail.
    const glm::vec3 carRight = car.GetTransform().GetRight();
    // A copy of the list, so the wheels can still be checked after they have left the car.
    const std::vector<Ref<GameObject>> wheels = explode.wheels;
    ASSERT_EQ(wheels.size(), 4u);
    // Back left, back right, front left, front right.
    const char* names[] = {"WheelRL", "WheelRR", "WheelFL", "WheelFR"};
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(wheels[i]->GetName(), names[i]);
    explode.DestroyWheels();
    world.Frames(3);
    std::set<float> strengths;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        GameObject& wheel = *wheels[i];
        EXPECT_EQ(wheel.GetTransform().GetParent(), nullptr);
        ASSERT_NE(wheel.GetComponent<SphereCollider>(), nullptr);
        auto* rb = wheel.GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        // One step of the force on a 1 kg wheel: the sideways speed is the strength x the step.
        const float sideways = glm::dot(rb->GetVelocity(), carRight) / Time::FixedDeltaTime();
        // Odd indices are the right-hand wheels, 1 being WheelRR and 3 WheelFR, and have to move
        // along the car's right axis; even ones move against it.
        const float expectedSide = i % 2 == 1 ? 1.f : -1.f;
        EXPECT_GT(sideways * expectedSide, 0);
        // The strength has to lie between 150 and 350, with 0.01 for rounding. At a step of 0.02 s
        // that is a sideways speed of 3 to 7 units per second.
        EXPECT_GE(std::abs(sideways), 150 - 0.01f);
        EXPECT_LE(std::abs(sideways), 350 + 0.01f);
        strengths.insert(std::abs(sideways));
        EXPECT_EQ(wheel.GetComponentInChildren<MeshRenderer>()->GetSharedMaterial(), explode.matDestroy.Get());
    }
    // A set drops equal values, so four entries mean that no two wheels got the same strength.
    EXPECT_EQ(strengths.size(), 4u);
    world.Step(5.1);
    for (const Ref<GameObject>& wheel : wheels)
        EXPECT_FALSE(wheel);
}

TEST_F(ExplodeSceneObjectTest, TheExplosionHappensOnceBurnsThePaintAndRemovesTheWreck) {
    sky::test::MakeGround(world);
    GameObject& car = sky::test::MakeTrafficCar(world, {0, 0.1f, 0});
    world.Frames(1);
    auto& explode = *car.GetComponent<ExplodeSceneObject>();
    int raised = 0;
    explode.OnExplode.AddListener([&] { ++raised; });
    Ref<GameObject> ref(car);
    explode.Explode();
    // The second call comes before a frame has run, so the component itself has to remember that
    // it has exploded.
    explode.Explode();
    world.Frames(1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(car.GetComponent<vehicle::CarController>(), nullptr);
    EXPECT_EQ(car.GetTransform().Find("Explosion") != nullptr, true);
    const auto* paint = car.GetComponentInChildren<RandomMatColor>();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->mat->GetMainTexture(), paint->destroyedTex.Get());
    EXPECT_GT(car.GetComponent<Rigidbody>()->GetVelocity().y, 1);  // thrown up
    // Brackets the wreck's lifetime: it is still there about 5.22 s after the explosion, counting
    // the frame above, and gone by about 5.42 s.
    world.Step(5.2);
    EXPECT_TRUE(ref);
    world.Step(0.2);
    EXPECT_FALSE(ref);
}

/// The traffic manager's count after one car is removed near the player and one is culled far away.
TEST_F(ExplodeSceneObjectTest, EachRemovedCarIsCountedOnceWhateverRemovesIt) {
    GameObject& hero = sky::test::MakeHero({0, 0, 0});
    GameObject& trafficObject = world.Make("Traffic");
    // Kept inactive until the player is assigned, so the manager does not start running without
    // one.
    trafficObject.SetActive(false);
    auto& traffic = trafficObject.AddComponent<vehicle::TrafficManager>();
    traffic.player = &hero.GetTransform();
    trafficObject.SetActive(true);
    sky::test::MakeGround(world);
    GameObject& nearCar = sky::test::MakeTrafficCar(world, {10, 0.1f, 0});
    GameObject& farCar = sky::test::MakeTrafficCar(world, {0, 0.1f, 220});
    // The cars are made by hand and not by the manager, so its count is set to match them.
    traffic.currentVehicles = 2;
    Ref<GameObject> nearRef(nearCar), farRef(farCar);
    world.Frames(2);
    EXPECT_FALSE(farRef);  // culled: beyond clearDistance and seen by no camera
    EXPECT_EQ(traffic.currentVehicles, 1);
    nearCar.GetComponent<ExplodeSceneObject>()->Explode();
    world.Step(5.5);
    EXPECT_FALSE(nearRef);
    // Two, less the culled car, less the exploded one; a car counted twice would not end at 0.
    EXPECT_EQ(traffic.currentVehicles, 0);
}

/// A traffic car 120 units from the hero and the camera, driven as a dummy by then.
class FarTrafficTest : public ExplodeSceneObjectTest {
protected:
    void SetUp() override {
        hero = &sky::test::MakeHero({0, 0, 0});
        GameObject& camera = world.Make("Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        // Unrotated, the camera looks along +Z, towards the car at z = 120.
        camera.GetTransform().SetPosition({0, 3, -6});
        GameObject& trafficObject = world.Make("Traffic");
        trafficObject.SetActive(false);
        traffic = &trafficObject.AddComponent<vehicle::TrafficManager>();
        traffic->player = &hero->GetTransform();
        trafficObject.SetActive(true);
        sky::test::MakeGround(world);
        car = &sky::test::MakeTrafficCar(world, {0, 0.1f, 120});
        traffic->currentVehicles = 1;
        // Two seconds for the car to become a dummy. Each test asserts that it did before relying
        // on it.
        world.Step(2);
        driver = car->GetComponent<vehicle::AIVehicle>();
    }
    GameObject* hero = nullptr;
    vehicle::TrafficManager* traffic = nullptr;
    GameObject* car = nullptr;
    vehicle::AIVehicle* driver = nullptr;
};

TEST_F(FarTrafficTest, ADummyBlownUpIsThrownUpAndRemovedAsAFullCarIs) {
    ASSERT_TRUE(driver && driver->IsDummy());
    Ref<GameObject> ref(*car);
    car->GetComponent<ExplodeSceneObject>()->Explode();
    world.Step(0.05);  // a physics step or two
    auto* body = car->GetComponent<Rigidbody>();
    // A kinematic body does not respond to forces, so the explosion has to make the dummy's body
    // dynamic for the upward push to show.
    EXPECT_FALSE(body->isKinematic);
    EXPECT_GT(body->GetVelocity().y, 1);  // thrown up
    world.Step(5.5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(traffic->currentVehicles, 0);
}

TEST_F(FarTrafficTest, TheDoorHandleRestsWhileFarAndIsBackOnceTheHeroComesNear) {
    ASSERT_TRUE(driver && driver->IsDummy());
    const Ref<Transform> handle = car->GetComponent<CarComponents>()->handleTrigger;
    ASSERT_TRUE(handle);
    auto* trigger = handle->GetGameObject().GetComponent<Collider>();
    ASSERT_TRUE(trigger && trigger->IsTrigger());
    EXPECT_FALSE(trigger->IsEnabled());
    // Brings the hero from 120 units away to about 20, after which a single frame has to end the
    // dummy state.
    hero->GetTransform().SetPosition({0, 0, 100});
    world.Frames(1);
    EXPECT_FALSE(driver->IsDummy());
    EXPECT_TRUE(trigger->IsEnabled());
    // Being enabled is not enough: the collider must also be back in the physics world for the
    // hero to touch it.
    EXPECT_TRUE(trigger->IsInWorld());
}

TEST_F(FarTrafficTest, AFarDummyLeftBehindIsClearedAndCountedOnce) {
    ASSERT_TRUE(driver && driver->IsDummy());
    Ref<GameObject> ref(*car);
    // The hero and the camera go the other way, out of sight.
    hero->GetTransform().SetPosition({0, 0, -100});
    Transform& eye = GameObject::FindWithTag("MainCamera")->GetTransform();
    // Half a turn about Y makes the camera look along -Z, away from the car, which is now about
    // 220 units from the hero.
    eye.SetPositionAndRotation({0, 3, -106}, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    world.Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(traffic->currentVehicles, 0);
}

}  // namespace
}  // namespace sky::game
