#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "support/TestWorld.h"

namespace sky::test {

/// A traffic car from the game's own template, at `at` turned `yaw` degrees about the vertical.
GameObject& MakeTrafficCar(TestWorld& world, const glm::vec3& at, float yaw = 0);
/// A wide floor tagged "Ground" with its top at y = 0.
GameObject& MakeGround(TestWorld& world);

}  // namespace sky::test
