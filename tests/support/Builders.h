#pragma once
// Objects most tests stand on or throw around, built in code.
#include <glm/vec3.hpp>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace sky::test {

/// A static box: a box collider of `size` on a new object at `position`; a trigger when `trigger`.
BoxCollider& MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                     bool trigger = false, int layer = 0);

/// Flat ground as the game's: a static `size` x `size` box tagged "Ground" whose top is at
/// `center.y`, baked into the navmesh with the next bake.
GameObject& MakeGround(float size, const glm::vec3& center = {0, 0, 0});

/// A dynamic ball; the rigidbody goes on first so the sphere joins it at once.
Rigidbody& MakeBall(const std::string& name, const glm::vec3& position, float radius = 0.5f, float mass = 1,
                    bool gravity = true);

/// A ball named and tagged `tag` that flies from `from` at `velocity` without gravity, through
/// triggers and into whatever stands in its way.
Rigidbody& MakeFlyer(const std::string& tag, const glm::vec3& from, const glm::vec3& velocity,
                     float radius = 0.5f);

}  // namespace sky::test
