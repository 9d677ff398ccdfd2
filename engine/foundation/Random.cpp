#include "engine/foundation/Random.h"

#include <glm/geometric.hpp>

namespace sky {
namespace {

// xoshiro128** seeded through splitmix64: small, fast and well distributed.
struct Generator {
    uint32_t s[4];

    void Seed(uint64_t seed) {
        for (int i = 0; i < 4; i += 2) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[i] = static_cast<uint32_t>(z);
            s[i + 1] = static_cast<uint32_t>(z >> 32);
        }
    }

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    uint32_t Next() {
        const uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Generator& Gen() {
    static Generator g = [] {
        Generator x{};
        x.Seed(0);
        return x;
    }();
    return g;
}

}  // namespace

void Random::Seed(uint64_t seed) { Gen().Seed(seed); }
uint32_t Random::Next() { return Gen().Next(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noticing here.
    const uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(r));
}

float Random::Value() {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

glm::vec3 Random::InsideUnitCircle() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), 0.f);
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace sky
