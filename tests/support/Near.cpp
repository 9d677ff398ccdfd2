/*
 * Compares values by reducing each pair to one distance, which Result checks against the tolerance
 * and turns into a gtest result. Both values are formatted on every call, even when the check
 * passes.
 */
#include "support/Near.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace sky::test {
namespace {

// Shortest round-trip text of each number, so a failure reads "(1, 2, 3.001)".
template <class V>
std::string Text(const V& v) {
    std::string out = "(";
    for (int i = 0; i < V::length(); ++i)
        out += fmt::format("{}{}", i ? ", " : "", v[i]);
    return out + ")";
}

::testing::AssertionResult Result(float distance, float eps, const std::string& a, const std::string& b) {
    // A distance equal to eps passes, while a NaN distance fails because the comparison is false.
    if (distance <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fmt::format("{} vs {}: {} apart, more than {}", a, b, distance, eps);
}

}  // namespace

::testing::AssertionResult Near(float a, float b, float eps) {
    return Result(std::abs(a - b), eps, fmt::format("{}", a), fmt::format("{}", b));
}

::testing::AssertionResult Near(const glm::vec2& a, const glm::vec2& b, float eps) {
    return Result(glm::distance(a, b), eps, Text(a), Text(b));
}

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps) {
    return Result(glm::distance(a, b), eps, Text(a), Text(b));
}

::testing::AssertionResult Near(const glm::quat& a, const glm::quat& b, float eps) {
    // Printed and compared as (x, y, z, w).
    const glm::vec4 u(a.x, a.y, a.z, a.w), v(b.x, b.y, b.z, b.w);
    // Both signs are tried since q and -q are the same turn: (0, 0, 0, 1) and (0, 0, 0, -1) are 2
    // apart directly but 0 after negation.
    return Result(std::min(glm::distance(u, v), glm::distance(u, -v)), eps, Text(u), Text(v));
}

::testing::AssertionResult Near(const Rect& a, const Rect& b, float eps) {
    // The largest difference decides, so errors do not add up: four differences of 0.0005 count as
    // 0.0005, not 0.002.
    const float distance = std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.width - b.width),
                                     std::abs(a.height - b.height)});
    // Doubled braces are fmt's escape for a literal brace around the four numbers.
    return Result(distance, eps, fmt::format("{{{}, {}, {}, {}}}", a.x, a.y, a.width, a.height),
                  fmt::format("{{{}, {}, {}, {}}}", b.x, b.y, b.width, b.height));
}

}  // namespace sky::test
