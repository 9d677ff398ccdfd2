/*
 * Plays short clips with timed events and checks which handlers are called, how often, with what
 * argument and in what order. The fixture writes all controllers up front, and each test picks one
 * by name and puts a probe next to the animator. The animator finds the probe's operations by
 * their registered names, and the probe records each call with the animator's time. Many expected
 * counts are worked out from the time actually reached, so they hold despite rounding in the frame
 * steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationWorld.h"
#include "engine/animation/Animator.h"
#include "engine/core/Register.h"

namespace sky {
namespace {

/// Receives animation events and notes each call with the animator's time at that moment.
class AnimEventProbe : public Component {
public:
    // The text holds the operation and its argument, such as "OnAttack 3", and the time keeps
    // counting across loops, so the second pass of an event at 0.5 is noted near 1.5.
    struct Call {
        std::string what;
        float time;
    };
    std::vector<Call> calls;
    /// Set: OnAttack switches the animator to this state.
    std::string playOnAttack;
    /// Set: OnAttack disables the animator.
    bool disableOnAttack = false;

    void OnAttack(int x) {
        // Noted before the switch below, so the recorded time still belongs to the state that
        // fired the event.
        Note("OnAttack " + std::to_string(x));
        if (!playOnAttack.empty()) GetComponent<Animator>()->Play(playOnAttack);
        if (disableOnAttack) GetComponent<Animator>()->SetEnabled(false);
    }
    void OnAim(float f) { Note("OnAim " + std::to_string(f)); }
    void OnSay(std::string s) { Note("OnSay " + s); }
    void OnStep() { Note("OnStep"); }
    [[nodiscard]] int Count(const std::string& what) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
    }

private:
    void Note(std::string what) {
        calls.push_back({std::move(what), GetComponent<Animator>()->GetCurrentStateInfo(0).normalizedTime});
    }
};

// The names given here are what a controller's "function" fields refer to, so they must match
// exactly. The operation's parameter type decides which of the event's values it receives.
SKY_REGISTER(AnimEventProbe, sky::Component) {
    type.Op("OnAttack", &AnimEventProbe::OnAttack)
        .Op("OnAim", &AnimEventProbe::OnAim)
        .Op("OnSay", &AnimEventProbe::OnSay)
        .Op("OnStep", &AnimEventProbe::OnStep);
}

using nlohmann::json;
using test::AnimationWorld;
using test::OneLayer;
using test::State;

// Carries no argument, so an OnAttack event made this way calls the handler with 0 and is noted as
// "OnAttack 0".
json Event(float time, const std::string& function) {
    return {{"time", time}, {"function", function}};
}

json WithEvents(json state, json events) {
    state["events"] = std::move(events);
    return state;
}

class AnimatorEvents : public ::testing::Test {
protected:
    // At 60 frames per second a 0.02 second clip moves about 0.83 of its length per frame, so one
    // step passes several events. The tests for stepping over, switching and disabling rely on
    // that.
    static std::map<std::string, json> Controllers() {
        json attack = Event(0.5f, "OnAttack");
        attack["int"] = 3;
        json aim = Event(0.25f, "OnAim");
        aim["float"] = 1.5f;
        aim["int"] = 9;  // ignored: OnAim takes a float
        json say = Event(0.75f, "OnSay");
        say["string"] = "hi";
        return {
            {"Loop", OneLayer(json::array(), {WithEvents(State("Attack"), {attack})})},
            {"Args", OneLayer(json::array(), {WithEvents(State("Attack", 1, false),
                                                         {say, Event(0, "OnStep"), aim, attack})})},
            {"Quick", OneLayer(json::array(), {WithEvents(State("Attack", 0.02f), {attack})})},
            {"Short", OneLayer(json::array(),
                               {WithEvents(State("Attack", 0.02f, false), {attack, Event(1, "OnStep")})})},
            {"Switch", OneLayer(json::array(), {WithEvents(State("Attack", 0.02f),
                                                           {Event(0.2f, "OnAttack"), Event(0.4f, "OnStep")}),
                                                State("Other")})},
            {"Stop",
             {{"type", "AnimatorController"},
              {"layers",
               {{{"name", "Base"},
                 {"states",
                  {WithEvents(State("Attack", 0.02f), {Event(0.2f, "OnAttack"), Event(0.4f, "OnStep")})}}},
                {{"name", "Upper"},
                 {"states", {WithEvents(State("Wave", 0.05f), {Event(0.1f, "OnStep")})}}}}}}},
            {"Typo",
             OneLayer(json::array(), {WithEvents(State("Attack", 0.1f), {Event(0.5f, "OnAtack"), attack})})},
        };
    }
    // The probe is added before any frame runs, so it also hears events in the first step,
    // including one at time 0.
    AnimEventProbe& Make(const std::string& controller) {
        Animator& a = w.MakeAnimator(controller, controller);
        return a.GetGameObject().AddComponent<AnimEventProbe>();
    }
    static Animator& AnimatorOf(AnimEventProbe& p) { return *p.GetComponent<Animator>(); }

    AnimationWorld w{Controllers()};
};

TEST_F(AnimatorEvents, FireOncePerLoopPassWhenTheTimeIsReached) {
    AnimEventProbe& p = Make("Loop");
    w.Frames(29);  // just before 0.5
    EXPECT_TRUE(p.calls.empty());
    // Frame 30 lands on about 0.5, where rounding could go either way, so the check waits for
    // frame 31, at about 0.517.
    w.Frames(2);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].what, "OnAttack 3");
    EXPECT_GE(p.calls[0].time, 0.5f);
    w.Frames(60 * 3);
    const float t = AnimatorOf(p).GetCurrentStateInfo(0).normalizedTime;
    // One call for each time n + 0.5 reached so far. After 211 frames t is about 3.52, and
    // floor(3.02) + 1 gives 4.
    ASSERT_EQ(p.Count("OnAttack 3"), static_cast<int>(std::floor(t - 0.5f)) + 1);
    for (size_t i = 0; i < p.calls.size(); ++i)
        EXPECT_NEAR(p.calls[i].time, i + 0.5f, 1.f / 60);
}

TEST_F(AnimatorEvents, ArgumentFollowsTheOperationsParameter) {
    AnimEventProbe& p = Make("Args");
    // Runs past the end of the one-second clip, so each event has had its turn. The controller
    // lists them as 0.75, 0, 0.25, 0.5, and the calls must come in time order.
    w.Frames(90);
    std::vector<std::string> whats;
    for (const AnimEventProbe::Call& c : p.calls)
        whats.push_back(c.what);
    EXPECT_EQ(whats, (std::vector<std::string>{"OnStep", "OnAim " + std::to_string(1.5f), "OnAttack 3",
                                               "OnSay hi"}));
}

TEST_F(AnimatorEvents, ALargeStepFiresEveryPassItJumpsOver) {
    // 0.02 s clip: each frame covers about 0.83 of a loop, some frames pass the event twice.
    AnimEventProbe& p = Make("Quick");
    for (int frame = 1; frame <= 12; ++frame) {
        w.Frames(1);
        const float t = AnimatorOf(p).GetCurrentStateInfo(0).normalizedTime;
        // Checked after every frame, so a late or doubled call cannot even out later. After frame
        // 2 t is about 1.67, giving 2 calls; after frame 5 it is about 4.17, giving 4.
        ASSERT_EQ(p.Count("OnAttack 3"), t < 0.5f ? 0 : static_cast<int>(std::floor(t - 0.5f)) + 1)
            << "frame " << frame;
    }
}

TEST_F(AnimatorEvents, ANonLoopingStateFiresItsEventsOnceEvenWhenSteppedOver) {
    AnimEventProbe& p = Make("Short");
    w.Frames(1);  // 0 -> 0.83 jumps over 0.5
    EXPECT_EQ(p.Count("OnAttack 3"), 1);
    EXPECT_EQ(p.Count("OnStep"), 0);
    // An event at exactly 1 must fire when the state reaches its end, and must not repeat while
    // the time is held there.
    w.Frames(10);  // reaches 1 and stays
    EXPECT_EQ(p.Count("OnAttack 3"), 1);
    EXPECT_EQ(p.Count("OnStep"), 1);
}

TEST_F(AnimatorEvents, AtTimeScaleOneThousandthTheyFireOnlyWhenReached) {
    AnimEventProbe& p = Make("Loop");
    Animator& a = AnimatorOf(p);
    a.Play("Attack", 0, 0.4995f);
    Time::SetTimeScale(0.001f);
    // The scale is set first because Seconds depends on it. One frame adds 0.001 / 60, about
    // 0.0000167, so the remaining 0.0005 takes about 30 frames; the margin of 5 on each side
    // absorbs rounding.
    const int framesToEvent = static_cast<int>(std::ceil(0.0005 / w.Seconds(1)));
    w.Frames(framesToEvent - 5);
    EXPECT_TRUE(p.calls.empty());
    EXPECT_LT(a.GetCurrentStateInfo(0).normalizedTime, 0.5f);
    w.Frames(10);
    EXPECT_EQ(p.Count("OnAttack 3"), 1);
    // Another 600 frames add only 0.01, far from the next pass, so a second call would mean the
    // event fired twice for one crossing.
    w.Frames(600);
    EXPECT_EQ(p.Count("OnAttack 3"), 1);
}

TEST_F(AnimatorEvents, AnEventGoesToEveryComponentThatHasTheOperation) {
    AnimEventProbe& first = Make("Loop");
    AnimEventProbe& second = first.GetGameObject().AddComponent<AnimEventProbe>();
    w.Frames(31);
    EXPECT_EQ(first.Count("OnAttack 3"), 1);
    EXPECT_EQ(second.Count("OnAttack 3"), 1);
}

TEST_F(AnimatorEvents, AHandlerThatSwitchesStateStopsTheOldStatesEvents) {
    AnimEventProbe& p = Make("Switch");
    p.playOnAttack = "Other";
    w.Frames(1);  // 0 -> 0.83 passes 0.2, which switches, and 0.4
    w.Frames(5);
    EXPECT_EQ(p.Count("OnAttack 0"), 1);
    // Both events lie in the same step, so the rest of that step's events must be dropped once the
    // handler has called Play.
    EXPECT_EQ(p.Count("OnStep"), 0);
    EXPECT_TRUE(AnimatorOf(p).GetCurrentStateInfo(0).IsName("Other"));
}

TEST_F(AnimatorEvents, AHandlerThatDisablesTheAnimatorStopsEveryLayersEvents) {
    AnimEventProbe& p = Make("Stop");
    p.disableOnAttack = true;
    // In the first frame the Upper layer moves a third of its 0.05 second clip, past its event at
    // 0.1. Its OnStep is therefore due in the same frame and must be held back along with Base's
    // second event.
    w.Frames(3);
    EXPECT_EQ(p.Count("OnAttack 0"), 1);
    EXPECT_EQ(p.Count("OnStep"), 0);
}

TEST_F(AnimatorEvents, AnUnknownFunctionLogsOneErrorAndTheOthersStillFire) {
    AnimEventProbe& p = Make("Typo");
    w.Frames(60);
    // The clip loops about ten times here, so the unknown name comes up on every pass but is
    // logged once.
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("\"OnAtack\""));
    const float t = AnimatorOf(p).GetCurrentStateInfo(0).normalizedTime;
    EXPECT_EQ(p.Count("OnAttack 3"), static_cast<int>(std::floor(t - 0.5f)) + 1);
}

TEST_F(AnimatorEvents, ADisabledAnimatorFiresNothing) {
    AnimEventProbe& p = Make("Loop");
    Animator& a = AnimatorOf(p);
    w.Frames(20);
    a.SetEnabled(false);
    w.Frames(120);
    EXPECT_TRUE(p.calls.empty());
    a.SetEnabled(true);
    // Time stands still while disabled and resumes from about 0.33, so 20 more frames reach 0.67
    // and cross the event once. Starting over would give no call, and making up the two seconds
    // missed would give more than one.
    w.Frames(20);
    EXPECT_EQ(p.Count("OnAttack 3"), 1);
}

}  // namespace
}  // namespace sky
