/*
 * Expands a 64-bit seed into four state words, then derives floats and points from raw 32-bit
 * outputs; each draw changes the state.
 */
#include "engine/foundation/RandomStream.h"

#include <glm/geometric.hpp>

namespace sky {
namespace {
// k must be 1 to 31, since a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomStream::Seed(uint64_t seed) {
    // Each round fills two words from one 64-bit mix. The two mixes cannot both be zero, so the
    // state never starts all zero, where Next would return 0 forever.
    for (int i = 0; i < 4; i += 2) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        s_[i] = static_cast<uint32_t>(z);
        s_[i + 1] = static_cast<uint32_t>(z >> 32);
    }
}

uint32_t RandomStream::Next() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomStream::Value() {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

glm::vec3 RandomStream::InsideUnitSphere() {
    // Points in the cube's corners are redrawn, which keeps the spread even; about 52% of tries
    // pass, so the number of draws varies.
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

glm::vec3 RandomStream::InsideUnitCircle() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), 0.f);
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace sky
