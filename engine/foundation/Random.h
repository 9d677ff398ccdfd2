#pragma once
#include <glm/vec3.hpp>

#include <cstdint>

namespace sky {

/// The run's one seeded random generator (`--seed`). Its own algorithm and conversions, so a seed
/// gives the same sequence on every platform and standard library.
class Random {
public:
    /// Restarts the sequence of the run's generator.
    static void Seed(uint64_t seed);
    /// Integer in [min, max): the upper bound is excluded; min when max <= min.
    [[nodiscard]] static int Range(int min, int max);
    /// Float in [min, max]: both ends included.
    [[nodiscard]] static float Range(float min, float max);
    /// Float in [0, 1], both ends possible.
    [[nodiscard]] static float Value();
    /// Point inside (or on) the unit sphere.
    [[nodiscard]] static glm::vec3 InsideUnitSphere();
    /// Point inside (or on) the unit circle, as x and y.
    [[nodiscard]] static glm::vec3 InsideUnitCircle();
    /// Next raw 32-bit output.
    [[nodiscard]] static uint32_t Next();
};

}  // namespace sky
