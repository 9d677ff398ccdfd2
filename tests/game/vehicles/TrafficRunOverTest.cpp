#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/PedestrianControl.h"
#include "support/TestWorld.h"
#include "support/kits/TrafficCar.h"

namespace sky::game {
namespace {

// A traffic car at speed that runs a pedestrian over drives on: the figure gives way and falls,
// where a rigid figure stopped the car like a post and threw it over.
TEST(TrafficRunOverTest, ACarAtSpeedDrivesOnUprightThroughTheFigureItRunsOver) {
    for (const float speed : {15.f, 24.f}) {
        SCOPED_TRACE(speed);
        sky::test::TestWorld world;
        GameObject& ground = sky::test::MakeGround(world);
        ground.AddComponent<NavMeshSource>().size = {400, 1, 400};
        ASSERT_TRUE(NavigationWorld::Get().Bake());
        GameObject* figure =
            world.Load<Template>("Pedestrian")->Instantiate({0, 0, 20}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(figure, nullptr);
        auto* walker = figure->GetComponent<vehicle::PedestrianControl>();
        walker->idleTime = {100, 100};  // stands where it is
        GameObject& car = sky::test::MakeTrafficCar(world, {0, 0.6f, -20});
        car.GetComponent<vehicle::AIVehicle>()->SetEnabled(false);  // nobody at the wheel: it coasts
        world.Step(0.5);
        car.GetComponent<Rigidbody>()->SetVelocity({0, 0, speed});
        world.Step(40 / speed + 1);
        EXPECT_TRUE(walker->IsDead());
        const Transform& t = car.GetTransform();
        EXPECT_GT(t.GetUp().y, 0.95f);
        EXPECT_GT(t.GetPosition().z, 25.f);
    }
}

}  // namespace
}  // namespace sky::game
