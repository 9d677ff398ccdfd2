/*
 * Puts a car from a content template, and a floor for it, into a test world.
 */
#include "support/kits/TrafficCar.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace sky::test {

GameObject& MakeTrafficCar(TestWorld& world, const glm::vec3& at, float yaw) {
    Template* car = world.Load<Template>("TrafficCar");
    // angleAxis takes radians, hence the conversion from degrees.
    return *car->Instantiate(at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
}

GameObject& MakeGround(TestWorld& world) {
    GameObject& ground = world.Make("Ground");
    ground.SetTag("Ground");
    // The floor is 1 thick, so a centre at -0.5 puts its top at 0.
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({400, 1, 400});
    return ground;
}

}  // namespace sky::test
