#include "support/Near.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace sky::test {
namespace {

template <class V>
::testing::AssertionResult Result(float distance, float eps, const V& a, const V& b) {
    if (distance <= eps) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "(";
    for (int i = 0; i < V::length(); ++i)
        failure << (i ? ", " : "") << a[i];
    failure << ") vs (";
    for (int i = 0; i < V::length(); ++i)
        failure << (i ? ", " : "") << b[i];
    return failure << "): " << distance << " apart, more than " << eps;
}

}  // namespace

::testing::AssertionResult Near(float a, float b, float eps) {
    const float distance = std::abs(a - b);
    if (distance <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << ": " << distance << " apart, more than " << eps;
}

::testing::AssertionResult Near(const glm::vec2& a, const glm::vec2& b, float eps) {
    return Result(glm::distance(a, b), eps, a, b);
}

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps) {
    return Result(glm::distance(a, b), eps, a, b);
}

::testing::AssertionResult Near(const glm::quat& a, const glm::quat& b, float eps) {
    const glm::vec4 u(a.x, a.y, a.z, a.w), v(b.x, b.y, b.z, b.w);
    return Result(std::min(glm::distance(u, v), glm::distance(u, -v)), eps, u, v);
}

::testing::AssertionResult Near(const Rect& a, const Rect& b, float eps) {
    const float distance = std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.width - b.width),
                                     std::abs(a.height - b.height)});
    if (distance <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
                                         << "} vs {" << b.x << ", " << b.y << ", " << b.width << ", " << b.height
                                         << "}: " << distance << " apart, more than " << eps;
}

}  // namespace sky::test
