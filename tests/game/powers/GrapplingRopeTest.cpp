/*
 * Checks the shape, timing and limits of the rope by reading back the points it gives its
 * LineRenderer. A test sets the curves and wave settings, shoots with Grapple and then calls
 * UpdateGrapple by hand, because it is the redraw that moves `_time` on and places the points. How
 * far a point is lifted depends on its phase, which comes from its share of the rope's length
 * times curveSize, less the scroll. The last tests cover odd segment counts and curves without
 * keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/render/LineRenderer.h"
#include "game/powers/GrapplingRope.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

// Counts all warnings captured so far, so a test that wants its own must clear the log first.
int Warnings() {
    int n = 0;
    for (const Log::Entry& e : Log::Captured())
        n += e.level == Log::Level::Warning ? 1 : 0;
    return n;
}

// A curve with a single key has the same value at every time.
AnimationCurve Constant(float v) { return AnimationCurve({{0, v, 0, 0, false}}); }
/// 0 at the start of a period, 1 at its end: tells a phase of 1 from a phase of 0.
AnimationCurve Ramp() { return AnimationCurve({{0, 0, 1, 1, false}, {1, 1, 1, 1, false}}); }

class GrapplingRopeTest : public ::testing::Test {
protected:
    // With both effects at 1, the lift of a point is simply the ramp at its phase, so the phase
    // can be read off as a height.
    GrapplingRopeTest() {
        GameObject& go = world.Make("Rope");
        line = &go.AddComponent<LineRenderer>();
        rope = &go.AddComponent<GrapplingRope>();
        rope->lineRenderer = line;
        rope->effectOverTime = Constant(1);
        rope->curveEffectOverDistance = Constant(1);
        rope->curve = Ramp();
        rope->animSpeed = 5;
    }
    /// Shoots a rope and redraws it once, on this frame's time.
    void ShootAndDraw(glm::vec3 start, glm::vec3 end) {
        rope->Grapple(start, end);
        rope->UpdateGrapple();
    }

    test::TestWorld world;
    LineRenderer* line = nullptr;
    GrapplingRope* rope = nullptr;
};

TEST_F(GrapplingRopeTest, TwentySegmentsDrawTwentyOnePointsFromTheStartToTheWavedEnd) {
    rope->segments = 20;
    rope->curveSize = 1.5f;
    rope->scrollSpeed = 0;
    // A frame has to pass first, so that the redraw has a frame time to work with.
    world.Frames(1);
    ShootAndDraw({0, 2, 0}, {10, 2, 0});
    ASSERT_EQ(line->GetPositionCount(), 21);
    EXPECT_TRUE(line->IsEnabled());
    EXPECT_EQ(line->GetPosition(0), glm::vec3(0, 2, 0));
    // The end: d = 1, phase 1.5 -> 0.5, so the wave lifts it by half the ramp.
    const glm::vec3 last = line->GetPosition(20);
    EXPECT_NEAR(glm::distance(last, glm::vec3(10, 2.5f, 0)), 0, 1e-5);
    for (int i = 1; i < 21; ++i)
        EXPECT_NEAR(line->GetPosition(i).x, i * 0.5f, 1e-4) << i;
    // Checked after one more redraw, which must not switch a released rope's line back on.
    rope->UnGrapple();
    rope->UpdateGrapple();
    EXPECT_FALSE(line->IsEnabled());
}

TEST_F(GrapplingRopeTest, APhaseOfExactlyTwoIsOneBeforeTheScrollNotZero) {
    rope->segments = 2;
    rope->curveSize = 2;  // d = 0.5 -> e = 1
    rope->scrollSpeed = 0;
    world.Frames(1);
    ShootAndDraw({0, 0, 0}, {4, 0, 0});
    ASSERT_EQ(line->GetPositionCount(), 3);
    // 0.5 x 2 gives a phase of 1, where the ramp is 1. Wrapped round to 0, the point would not be
    // lifted at all.
    EXPECT_NEAR(line->GetPosition(1).y, 1, 1e-6);
    // The scroll pulls the phase back by scrollSpeed x _time and wraps it into [0, 1).
    rope->scrollSpeed = 0.25f;
    rope->_time = 0.6f;  // the redraw moves it on a step first
    rope->UpdateGrapple();
    // Uses `_time` as the redraw left it. At 0.6, for example, the phase would be 1 - 0.15 = 0.85.
    const float expected = 1 - 0.25f * rope->_time;
    EXPECT_NEAR(line->GetPosition(1).y, expected, 1e-5);
}

TEST_F(GrapplingRopeTest, SettlingReachesExactlyOneAndAFrameWithoutTimeLeavesIt) {
    rope->segments = 4;
    world.Frames(1);
    rope->Grapple({0, 0, 0}, {4, 0, 0});
    float previous = 0;
    // The limit ends the loop even if `_time` never gets to 1; the exact check after it then
    // fails.
    for (int i = 0; i < 200 && rope->_time < 1; ++i) {
        world.Frames(1);
        rope->UpdateGrapple();
        EXPECT_GT(rope->_time, previous);
        previous = rope->_time;
    }
    EXPECT_EQ(rope->_time, 1.f);
    world.Frames(1);
    rope->UpdateGrapple();
    EXPECT_EQ(rope->_time, 1.f);

    rope->Grapple({0, 0, 0}, {4, 0, 0});
    // Put halfway by hand, so that a step in either direction would show. At a time scale of 0 the
    // next frame adds no game time.
    rope->_time = 0.5f;
    Time::SetTimeScale(0);
    world.Frames(1);
    rope->UpdateGrapple();
    EXPECT_EQ(rope->_time, 0.5f);
    Time::SetTimeScale(1);
}

TEST_F(GrapplingRopeTest, ARopeWithoutLengthLiftsAlongWorldUp) {
    rope->segments = 1;
    rope->curve = Constant(1);
    world.Frames(1);
    // Start and end are the same, so the rope has no direction to bend across.
    ShootAndDraw({3, 1, 3}, {3, 1, 3});
    ASSERT_EQ(line->GetPositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), glm::vec3(3, 2, 3));
    // A vertical rope still bends across itself.
    ShootAndDraw({0, 0, 0}, {0, 5, 0});
    EXPECT_NEAR(line->GetPosition(1).y, 5, 1e-6);
    // The sign is left open: either side is across a vertical rope.
    EXPECT_NEAR(std::abs(line->GetPosition(1).z), 1, 1e-6);
}

TEST_F(GrapplingRopeTest, SegmentsThatCannotBeDrawnAsGivenAreCappedWithOneWarning) {
    // Negative and NaN counts are drawn as none, which leaves one point, and huge ones stop at
    // kMaxSegments. A fraction is rounded up: 2.5 becomes 3 segments and so 4 points. Zero is
    // drawn as given, without a warning.
    const struct {
        float segments;
        int points;
        bool warns;
    } cases[] = {
        {0, 1, false},
        {-3, 1, true},
        {std::numeric_limits<float>::quiet_NaN(), 1, true},
        {std::numeric_limits<float>::infinity(), GrapplingRope::kMaxSegments + 1, true},
        {1e9f, GrapplingRope::kMaxSegments + 1, true},
        {2.5f, 4, true},
    };
    world.Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        // Each case gets a new rope, so a warning already given by one cannot silence the next.
        GameObject& go = world.Make("Other");
        auto& other = go.AddComponent<GrapplingRope>();
        auto& otherLine = go.AddComponent<LineRenderer>();
        other.lineRenderer = &otherLine;
        other.segments = c.segments;
        Log::ClearCaptured();
        other.Grapple({0, 0, 0}, {1, 0, 0});
        // Three redraws, to show that the warning is not repeated each time.
        for (int i = 0; i < 3; ++i)
            other.UpdateGrapple();
        EXPECT_EQ(otherLine.GetPositionCount(), c.points);
        EXPECT_EQ(Warnings(), c.warns ? 1 : 0);
    }
}

TEST_F(GrapplingRopeTest, EvalAddressesEveryCurveOverItsOwnKeyRange) {
    const AnimationCurve longRamp({{0, 0, 0.5f, 0.5f, false}, {4, 2, 0.5f, 0.5f, false}});
    // The keys run from 0 to 4, so 0.5 means time 2, where the value is 1. Taken as a plain time,
    // 0.5 would give 0.25.
    EXPECT_NEAR(GrapplingRope::Eval(longRamp, 0.5f), 1, 1e-6);
    EXPECT_NEAR(GrapplingRope::Eval(longRamp, 1), 2, 1e-6);
    EXPECT_NEAR(GrapplingRope::Eval(Constant(3), 0.7f), 3, 1e-6);
}

TEST_F(GrapplingRopeTest, ACurveLeftWithoutKeysIsALoadErrorNamingTheField) {
    const std::string curves = R"("effectOverTime": [[0, 1]], "curveEffectOverDistance": [[0, 1]])";
    // Loads without an error, so the failures below can only come from `curve`.
    EXPECT_EQ(test::ConfigError("GrapplingRope", curves + R"(, "curve": [[0, 0], [1, 1]])"), "");
    const std::string empty = test::ConfigError("GrapplingRope", curves + R"(, "curve": [])");
    EXPECT_NE(empty.find("/components/0/curve"), std::string::npos) << empty;
    const std::string missing = test::ConfigError("GrapplingRope", curves);
    EXPECT_NE(missing.find("curve"), std::string::npos) << missing;
    EXPECT_NE(missing.find("at least one key"), std::string::npos) << missing;
}

}  // namespace
}  // namespace sky::game
