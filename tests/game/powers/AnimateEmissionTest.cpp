#include "game/powers/AnimateEmission.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Material.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(AnimateEmissionTest, TheGlowSwingsAroundTheAuthoredColourAndNewCopiesDoNotDrift) {
    sky::test::TestWorld world;
    Material glowing;
    glowing.SetColor("_EmissionColor", {0.4f, 0.2f, 0, 1});
    auto make = [&] {
        GameObject& go = world.Make("Bird");
        go.SetActive(false);
        auto& pulse = go.AddComponent<AnimateEmission>();
        pulse.material = &glowing;
        go.SetActive(true);
        return &pulse;
    };
    AnimateEmission* first = make();
    EXPECT_FLOAT_EQ(first->emissionColor.r, 0.3f);
    float low = 10, high = 0;
    for (int frame = 0; frame < 60 * 7; ++frame) {  // over a whole cycle of 2 pi seconds
        world.Frames(1);
        const float ratio = glowing.GetColor("_EmissionColor").r / 0.4f;
        low = std::min(low, ratio);
        high = std::max(high, ratio);
    }
    EXPECT_NEAR(low, 0.75f, 0.01f);
    EXPECT_NEAR(high, 2.25f, 0.01f);
    // A later copy starts from the authored glow, not from the pulsed value the material holds now.
    AnimateEmission* second = make();
    EXPECT_FLOAT_EQ(second->emissionColor.r, 0.3f);
    EXPECT_FLOAT_EQ(second->emissionColor.a, 0.75f);
}

}  // namespace
}  // namespace sky::game
