/*
 * Runs tweens of positions, values and texts, and delayed calls, in a simulated world and checks
 * how they end: by reaching the target, by KillAll, or by the loss of their object. Time moves
 * only when a test runs the world forward. Callbacks write into locals captured by reference,
 * which the tests then compare with the expected end state.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "kits/tween/Tween.h"
#include "support/TestWorld.h"

namespace sky::tween {
namespace {

class TweenTest : public ::testing::Test {
protected:
    test::TestWorld world;
};

TEST_F(TweenTest, MoveReachesItsTargetAndCompletesOnce) {
    Transform& t = world.Make("T").GetTransform();
    int done = 0;
    Tween::Move(t, {10, 0, 0}, 1.f, {Ease::Linear, false, [&] { ++done; }});
    world.Step(0.5);
    // One 60th of a second moves it 0.17 units, so 0.2 allows a frame of drift.
    EXPECT_NEAR(t.GetPosition().x, 5, 0.2);
    world.Step(1.0);
    EXPECT_EQ(t.GetPosition(), glm::vec3(10, 0, 0));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, KillAllLeavesTheTransformWhereItWasAndFiresNoCompletion) {
    Transform& t = world.Make("T").GetTransform();
    int done = 0;
    Tween::Move(t, {10, 0, 0}, 1.f, {Ease::Linear, false, [&] { ++done; }});
    Tween::DelayedCall(0.2f, [&] { ++done; });
    world.Step(0.5);
    const glm::vec3 at = t.GetPosition();
    EXPECT_EQ(Tween::KillAll(), 1);  // the delayed call has already fired
    EXPECT_EQ(done, 1);
    world.Step(1.0);
    EXPECT_EQ(t.GetPosition(), at);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RealTimeDelayedCallIgnoresThePause) {
    Time::SetTimeScale(0.001f);
    bool real = false, scaled = false;
    Tween::DelayedCall(0.25f, [&] { real = true; }, true);
    Tween::DelayedCall(0.25f, [&] { scaled = true; });
    // At a scale of 0.001 these 0.3 real seconds are only 0.0003 s of game time, far short of
    // 0.25.
    world.Rt().RunRealSeconds(0.3);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
}

TEST_F(TweenTest, TextTweenEndsOnTheTargetAndScramblesDigitsOnTheWay) {
    std::string shown;
    Tween::Text("100", "<b>2500</b>", 2.f, [&](const std::string& s) { shown = s; }, true, {Ease::Linear});
    world.Step(1.0);
    // A starts-with test: halfway through, the tag and the first two of four digits are final,
    // while the rest may still be random.
    EXPECT_EQ(shown.rfind("<b>25", 0), 0u) << shown;
    EXPECT_EQ(shown.size(), std::string("<b>2500</b>").size()) << shown;
    world.Step(1.1);
    EXPECT_EQ(shown, "<b>2500</b>");
}

TEST_F(TweenTest, ATextTweenKilledHalfwayShowsItsFinalTextWithoutCompleting) {
    // The grapple's ungrapple kills every tween: a cash read-out must not keep random digits.
    std::string shown;
    int completed = 0;
    TweenOptions options{Ease::Linear};
    options.onComplete = [&] { ++completed; };
    Tween::Text("0", "Cash 570", 2.f, [&](const std::string& s) { shown = s; }, true, options);
    GameObject& box = world.Make("Box");
    Tween::Move(box.GetTransform(), {10, 0, 0}, 2.f, {Ease::Linear});
    world.Step(1.0);
    // Makes sure the kill really cuts the text short; otherwise the next checks would pass on a
    // finished tween.
    ASSERT_NE(shown, "Cash 570");
    EXPECT_EQ(Tween::KillAll(false), 2);
    EXPECT_EQ(shown, "Cash 570");
    EXPECT_EQ(completed, 0);
    EXPECT_LT(box.GetTransform().GetPosition().x, 6);  // a move stays where it was cut
    world.Step(2.0);
    EXPECT_EQ(shown, "Cash 570");
}

TEST_F(TweenTest, TweenOfADestroyedObjectStopsSilently) {
    GameObject& go = world.Make("T");
    Tween::Move(go.GetTransform(), {1, 0, 0}, 1.f);
    float last = -1;
    // A value tween has no transform to watch, so the object whose life it follows is passed
    // along.
    Tween::Value(0, 1, 1.f, [&](float v) { last = v; }, {}, Ref<Object>(&go));
    world.Step(0.1);
    Destroy(&go);
    world.Step(0.5);
    const float frozen = last;
    world.Step(0.5);
    EXPECT_EQ(last, frozen);
    EXPECT_EQ(Tween::RunningCount(), 0);
}

}  // namespace
}  // namespace sky::tween
