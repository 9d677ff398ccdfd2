/*
 * Checks curve evaluation on its own, then the loading of curve assets from JSON. The first tests
 * build curves from key lists and compare Evaluate with values worked out by hand. The asset tests
 * write a temporary content folder, start a world on it and load curves by name, so a key list
 * passes through file, parser and codec before it is evaluated. The malformed files come from one
 * table, which both the fixture and the error test walk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/CurveAsset.h"
#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(AnimationCurveTest, PassesThroughItsKeysAndHoldsTheEndsOutside) {
    // The keys are listed out of time order on purpose, so the curve has to sort them itself. Each
    // holds time, value, two slopes and a flag; with the flag true, the zero slopes written here
    // do not flatten the curve at its crossings.
    const AnimationCurve wave({{0.5f, 0, 0, 0, true}, {0, 0, 0, 0, true}, {0.25f, 1, 0, 0, true},
                               {0.75f, -1, 0, 0, true}, {1, 0, 0, 0, true}});
    ASSERT_EQ(wave.GetKeys().front().time, 0);  // sorted
    EXPECT_FLOAT_EQ(wave.MaxTime(), 1);
    const struct {
        float t, value;
    } cases[] = {{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {1, 0}, {-3, 0}, {7, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(wave.Evaluate(c.t), c.value, 1e-6) << c.t;
    // Smooth through the keys: a peak is flat, the crossing between peaks falls.
    EXPECT_GT(wave.Evaluate(0.2f), 0.8f);
    // Straight lines between the keys would give 0.8 at both 0.2 and 0.3, so a value above that
    // shows the rounded peak.
    EXPECT_GT(wave.Evaluate(0.3f), 0.8f);
    EXPECT_LT(wave.Evaluate(0.55f), 0);
    EXPECT_EQ(wave.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(AnimationCurveTest, GivenSlopesShapeTheSegment) {
    // Slopes of 1 on a 0..1 ramp make it a straight line; slopes of 0 an ease in and out.
    const AnimationCurve line({{0, 0, 1, 1, false}, {1, 1, 1, 1, false}});
    // With both slopes 0 the segment is 3u² - 2u³, so at 0.25 it gives 0.1875 - 0.03125 = 0.15625.
    const AnimationCurve ease({{0, 0, 0, 0, false}, {1, 1, 0, 0, false}});
    EXPECT_NEAR(line.Evaluate(0.25f), 0.25f, 1e-6);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6);
    EXPECT_NEAR(AnimationCurve({{2, 5, 0, 0, true}}).Evaluate(9), 5, 1e-6);  // a single key is a constant
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

struct BadCurve {
    const char* name;
    const char* json;
    const char* place;
};
const BadCurve kBadCurves[] = {
    {"NoKeys", R"({"type": "CurveAsset", "keys": []})", "/keys"},
    {"KeyTooShort", R"({"type": "CurveAsset", "keys": [[0, 1], [1]]})", "/keys/1"},
    {"KeyNotNumber", R"({"type": "CurveAsset", "keys": [[0, "high"]]})", "/keys/0/1"},
    {"NotACurve", R"({"type": "CurveAsset", "keys": {"time": 0}})", "/keys"},
    {"Missing", R"({"type": "CurveAsset"})", "/keys"},
    {"UnknownCurve", R"({"type": "CurveAsset", "keys": "Nowhere"})", "/keys"},
};

class CurveAssetTest : public ::testing::Test {
protected:
    static test::ContentFolder Content() {
        test::ContentFolder content{
            {"assets/Ramp.json", R"({"type": "CurveAsset", "keys": [[0, 0, 1, 1], [2, 2, 1, 1]]})"},
            {"assets/RampAgain.json", R"({"type": "CurveAsset", "keys": "Ramp"})"},
        };
        for (const BadCurve& c : kBadCurves)
            content.Write("assets/" + std::string(c.name) + ".json", c.json);
        return content;
    }
    // Members are built in declaration order, and the world reads this folder's path, so the
    // folder must stay declared first.
    test::ContentFolder content = Content();
    test::TestWorld world{content.Path()};
};

TEST_F(CurveAssetTest, LoadsInlineOrByNameAndWritesItsKeysBack) {
    const auto* ramp = world.Load<CurveAsset>("Ramp");
    const auto* again = world.Load<CurveAsset>("RampAgain");
    ASSERT_TRUE(ramp && again);
    EXPECT_NEAR(ramp->keys.Evaluate(1), 1, 1e-6);
    EXPECT_EQ(again->keys.GetKeys().size(), 2u);
    EXPECT_EQ(Codec<AnimationCurve>::Write(ramp->keys), nlohmann::json::parse("[[0, 0, 1, 1], [2, 2, 1, 1]]"));
}

TEST_F(CurveAssetTest, ACurveWithoutKeysOrWithBadKeysIsOneErrorNamingFileAndPlace) {
    for (const BadCurve& c : kBadCurves) {
        SCOPED_TRACE(c.name);
        Log::ClearCaptured();
        EXPECT_EQ(world.Rt().GetAssets().Load(c.name, nullptr), nullptr);
        // Stops the test here on a wrong count, so back() below is not called on an empty log.
        ASSERT_EQ(Log::ErrorCount(), 1);
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find(std::string(c.name) + ".json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace sky
