#pragma once
#include <glm/vec3.hpp>

#include <cstdint>

namespace sky {

/// A seeded random sequence of its own (xoshiro128** through splitmix64), for things that must
/// not draw from the run's generator: the same seed gives the same sequence on every platform.
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0) { Seed(seed); }

    /// Restarts the sequence.
    void Seed(uint64_t seed);
    /// Next raw 32-bit output.
    [[nodiscard]] uint32_t Next();
    /// Float in [0, 1], both ends possible.
    [[nodiscard]] float Value();
    /// Float in [min, max]: both ends included.
    [[nodiscard]] float Range(float min, float max) { return min + (max - min) * Value(); }
    /// Point inside (or on) the unit sphere.
    [[nodiscard]] glm::vec3 InsideUnitSphere();
    /// Point inside (or on) the unit circle, as x and y.
    [[nodiscard]] glm::vec3 InsideUnitCircle();

private:
    uint32_t s_[4] = {};
};

}  // namespace sky
