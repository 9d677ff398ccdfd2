/*
 * Forwards to one process-wide RandomStream, so all callers draw from, and advance, the same
 * sequence.
 */
#include "engine/foundation/Random.h"

#include "engine/foundation/RandomStream.h"

namespace sky {
namespace {

RandomStream& Gen() {
    // Until Seed is called, the sequence is that of seed 0.
    static RandomStream g(0);
    return g;
}

}  // namespace

void Random::Seed(uint64_t seed) { Gen().Seed(seed); }
uint32_t Random::Next() { return Gen().Next(); }

int Random::Range(int min, int max) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (max <= min) return min;
    // Widening first keeps max - min from overflowing int. Range(0, 10) with a draw of 0x80000000
    // gives 5.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noticing here.
    const uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(r));
}

float Random::Value() { return Gen().Value(); }

float Random::Range(float min, float max) { return Gen().Range(min, max); }

glm::vec3 Random::InsideUnitSphere() { return Gen().InsideUnitSphere(); }

glm::vec3 Random::InsideUnitCircle() { return Gen().InsideUnitCircle(); }

}  // namespace sky
