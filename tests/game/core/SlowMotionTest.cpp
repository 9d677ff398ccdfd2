/*
 * Drives SlowMotion frame by frame with injected presses of Q and reads back the global time
 * settings.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/core/SlowMotion.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(SlowMotionTest, HoldingQRunsAtAQuarterAndOverridesThePause) {
    test::TestWorld world;
    auto& slo = world.Make("Dev").AddComponent<SlowMotion>();
    Input::InjectKey(KeyCode::Q, true);
    world.Frames(1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    // The fixed step shrinks with the time scale: 0.02 times 0.25 is 0.005.
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.005f);
    Input::InjectKey(KeyCode::Q, false);
    Time::SetTimeScale(0.001f);  // a pause
    world.Frames(1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    // Switched off, the component leaves the time scale alone, so the pause survives even with Q
    // held.
    slo.enableSloMo = false;
    Time::SetTimeScale(0.001f);
    Input::InjectKey(KeyCode::Q, true);
    world.Frames(1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.001f);
    Input::InjectKey(KeyCode::Q, false);
}

}  // namespace
}  // namespace sky::game
