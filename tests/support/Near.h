#pragma once
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/foundation/Rect.h"

namespace sky::test {

// Predicates for EXPECT_TRUE / ASSERT_TRUE: a failure prints both values and how far apart they are.

/// Numbers no more than `eps` apart.
::testing::AssertionResult Near(float a, float b, float eps = 1e-4f);
/// Points no farther apart than `eps`.
::testing::AssertionResult Near(const glm::vec2& a, const glm::vec2& b, float eps = 1e-4f);
::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f);
/// The same rotation: the quaternions (or one and the other's negative, the same turn) no farther
/// apart than `eps`.
::testing::AssertionResult Near(const glm::quat& a, const glm::quat& b, float eps = 1e-4f);
/// Rectangles whose corner and size each lie within `eps`.
::testing::AssertionResult Near(const Rect& a, const Rect& b, float eps = 1e-3f);

}  // namespace sky::test
