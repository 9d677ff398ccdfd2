/*
 * Tests how a DamageCar added to a traffic car turns a touch of the ground into one delayed
 * explosion, ignores other contacts, and raises the health found among the car's children. The
 * explosion is observed through the car's ExplodeSceneObject, by its event or by HasExploded.
 * Contacts come from the simulation or from calling OnCollisionEnter with a hand-filled Collision.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/DamageCar.h"
#include "game/vehicles/ExplodeSceneObject.h"
#include "kits/character/HealthController.h"
#include "support/TestWorld.h"
#include "support/kits/TrafficCar.h"

namespace sky::game {
namespace {

class DamageCarTest : public ::testing::Test {
protected:
    sky::test::TestWorld world;
};

TEST_F(DamageCarTest, ALandedCarExplodesOnceASecondAfterItsFirstTouchOfTheGroundHoweverOftenItBounces) {
    GameObject& ground = sky::test::MakeGround(world);
    GameObject& car = sky::test::MakeTrafficCar(world, {0, 6, 0});
    world.Frames(1);
    auto& explode = *car.GetComponent<ExplodeSceneObject>();
    int explosions = 0;
    double explodedAt = -1;
    explode.OnExplode.AddListener([&] {
        ++explosions;
        explodedAt = Time::GameTime();
    });
    auto& damage = car.AddComponent<DamageCar>();
    double landedAt = -1;
    // One frame at a time, so landedAt is at most a frame late; 240 frames give the fall from
    // height 6 four seconds.
    for (int i = 0; i < 240 && landedAt < 0; ++i) {
        world.Frames(1);
        if (damage.isTriggered) landedAt = Time::GameTime();
    }
    ASSERT_GT(landedAt, 0);
    // More landings before the fuse burns down: lifted and dropped again, and contacts by hand.
    world.Step(0.3);
    car.GetTransform().SetPosition({0, 2, 0});
    Collision touch;
    touch.gameObject = &ground;
    damage.OnCollisionEnter(touch);
    world.Step(3);
    EXPECT_EQ(explosions, 1);
    // Both times are read once per frame, so the one-second fuse gets a tolerance of a frame and a
    // half, 0.025 s.
    EXPECT_NEAR(explodedAt - landedAt, 1.0, 1.5 / 60);
}

TEST_F(DamageCarTest, ContactsWithAnythingButTheGroundLightNoFuse) {
    GameObject& wall = world.Make("Wall");
    GameObject& car = sky::test::MakeTrafficCar(world, {0, 50, 0});
    // Without gravity the car stays up at height 50, so the hand-made contact with the wall is the
    // only one.
    car.GetComponent<Rigidbody>()->useGravity = false;
    world.Frames(1);
    auto& damage = car.AddComponent<DamageCar>();
    Collision touch;
    touch.gameObject = &wall;
    damage.OnCollisionEnter(touch);
    world.Step(2);
    EXPECT_FALSE(damage.isTriggered);
    EXPECT_FALSE(car.GetComponent<ExplodeSceneObject>()->HasExploded());
}

TEST_F(DamageCarTest, AddedToACarItChangesTheHealthAmongItsChildrenByFive) {
    GameObject& car = sky::test::MakeTrafficCar(world, {0, 50, 0});
    // The traffic car carries its health on its root, which the search among children includes.
    auto* health = car.GetComponentInChildren<character::HealthController>();
    ASSERT_NE(health, nullptr);
    health->TakeDamage(20);
    const float before = health->GetCurrentHealth();
    car.AddComponent<DamageCar>();
    EXPECT_EQ(health->GetCurrentHealth(), before + 5);
}

}  // namespace
}  // namespace sky::game
