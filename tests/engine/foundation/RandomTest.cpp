/*
 * Checks seeded random draws for their bounds, rough evenness and repeatability, seeding at the
 * start of each test so that a run gives the same numbers every time.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/foundation/Random.h"

namespace sky {
namespace {

TEST(RandomTest, IntegerRangesExcludeTheUpperBound) {
    Random::Seed(3);
    int seen[4] = {};
    for (int i = 0; i < 4000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        ++seen[v];
    }
    // An even spread gives about 1000 per value, so 800 leaves room for chance.
    for (int count : seen) EXPECT_GT(count, 800);
    EXPECT_EQ(Random::Range(5, 6), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(7, 7), 7);
    EXPECT_EQ(Random::Range(7, 3), 7);
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    Random::Seed(5);
    // Starting at the wrong ends lets the first draw replace both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Of 200000 even draws about 20 fall this close to each end.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    const float r = Random::Range(2.f, 2.f);
    EXPECT_EQ(r, 2.f);
}

TEST(RandomTest, InsideUnitSphereStaysInside) {
    Random::Seed(9);
    for (int i = 0; i < 1000; ++i) ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.f + 1e-6f);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(42);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 1000));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) b.push_back(Random::Range(0, 1000));
    EXPECT_EQ(a, b);
    Random::Seed(43);
    std::vector<int> c;
    for (int i = 0; i < 50; ++i) c.push_back(Random::Range(0, 1000));
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace sky
