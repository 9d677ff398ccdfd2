#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "engine/core/GameObject.h"

namespace sky::test {

/// A hero as the game builds one, in code: tagged "Player", a 70 kg upright capsule body
/// 1.8 high with its feet at `feet`, health and stamina, the kit's controller and input handler,
/// and a body renderer whose box centre is 1 unit up. Everything wakes together.
GameObject& MakeHero(const glm::vec3& feet = {0, 0, 0}, const std::string& name = "Hero");

}  // namespace sky::test
