/*
 * Checks the limits on stamina settings and the way stamina is spent and regained over time. The
 * second test is one continuous timeline: each step builds on the value and the delay left by the
 * one before, so its lines can't be reordered.
 */
#include "kits/character/StaminaController.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace sky::character {
namespace {

/// 50 fps: a frame is 0.02 s.
class StaminaControllerTest : public ::testing::Test {
protected:
    test::TestWorld world{{}, 50};
    StaminaController& stamina = world.Make("Hero").AddComponent<StaminaController>();
};

TEST_F(StaminaControllerTest, SettingsAFileGetsWrongAreRejectedWithTheirPlace) {
    EXPECT_EQ(test::ConfigError("StaminaController", R"("maxStamina": 0.5, "staminaRecovery": 0)"), "");
    EXPECT_EQ(test::ConfigError("StaminaController", R"("maxStamina": 0)"),
              "Test.json: at /components/0/maxStamina: 0 must be above 0");
    EXPECT_EQ(test::ConfigError("StaminaController", R"("staminaRecovery": -2)"),
              "Test.json: at /components/0/staminaRecovery: -2 must not be negative");
}

TEST_F(StaminaControllerTest, SpendingClampsAndRegenerationWaitsForTheDelay) {
    stamina.staminaRecovery = 10;
    stamina.recoveryDelay = 1;
    EXPECT_FLOAT_EQ(stamina.GetCurrentStamina(), 100);
    stamina.ChangeStamina(-30);
    EXPECT_FLOAT_EQ(stamina.GetCurrentStamina(), 70);
    EXPECT_TRUE(stamina.HasStamina(70));
    // The check is inclusive: exactly 70 is enough, half a point more is not.
    EXPECT_FALSE(stamina.HasStamina(70.5f));

    world.Step(0.9);
    EXPECT_FLOAT_EQ(stamina.GetCurrentStamina(), 70);  // still within the delay
    world.Step(1.1);
    // 2 s have passed since spending, and the first went to the delay: 70 + 1 * 10 = 80. The
    // tolerance covers a couple of frames, each worth 0.2.
    EXPECT_NEAR(stamina.GetCurrentStamina(), 80, 0.5f);  // one second of recovery at 10 per second
    // Spending again restarts the delay.
    stamina.ChangeStamina(-200);
    // 80 - 200 stops at 0, leaving no debt to recover first.
    EXPECT_FLOAT_EQ(stamina.GetCurrentStamina(), 0);
    world.Step(0.9);
    EXPECT_FLOAT_EQ(stamina.GetCurrentStamina(), 0);
    // About 19.9 s of recovery would give 199, well beyond the maximum of 100.
    world.Step(20);
    EXPECT_FLOAT_EQ(stamina.GetCurrentStamina(), 100);  // never past the maximum
    stamina.ChangeStamina(25);
    EXPECT_FLOAT_EQ(stamina.GetCurrentStamina(), 100);
}

}  // namespace
}  // namespace sky::character
