/*
 * Drives Animator's state machine through whole frames: how state time advances, when conditions,
 * triggers and exit times let a transition through, what Play and CrossFade do, and what a disable
 * or a controller swap leaves behind. Small JSON builders compose controllers in memory, an
 * AnimationWorld offers them by name, and MakeAnimator puts an Animator on one of them. Tests then
 * set parameters, run frames and read the state info back; several also count log messages, to
 * show that a mistake is reported once. The larger tables use one animator per case in a shared
 * world, so that one run of frames serves the whole table.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AnimationWorld.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/SceneLoader.h"

namespace sky {
namespace {

using nlohmann::json;
using test::AnimationWorld;
using test::OneLayer;
using test::State;

json Param(const std::string& name, const std::string& type) {
    // Gives no default value. The controller swap test needs one and writes its parameter out by
    // hand.
    return {{"name", name}, {"type", type}};
}

// An empty condition array leaves the transition to its exit time, if it has one, and a duration
// of 0 switches without a blend. The source may also be "Any State".
json Transition(const std::string& from, const std::string& to, json conditions = json::array(),
                float duration = 0) {
    return {{"from", from}, {"to", to}, {"conditions", std::move(conditions)}, {"duration", duration}};
}

// If and IfNot look at the parameter alone, so callers leave the threshold at 0 for them.
json Condition(const std::string& parameter, const std::string& mode, float threshold = 0) {
    return {{"parameter", parameter}, {"mode", mode}, {"threshold", threshold}};
}

// --- Time --------------------------------------------------------------------------------------

struct TimeCase {
    // Seconds the clip takes when every rate is 1.
    float length;
    float stateSpeed;
    float animatorSpeed;
    float multiplier;  // value of the state's speed parameter
    bool loop;
};

TEST(AnimatorTime, NormalizedTimeGrowsWithScaledTimeSpeedAndLength) {
    // length, state speed, animator speed, speed parameter, loop
    const std::vector<TimeCase> cases = {
        {1, 1, 1, 1, true},         // one second per unit
        {2, 1, 1, 1, true},         // a longer clip is slower
        {0.5f, 1, 1, 1, true},      // loops count past 1
        {1, 0.5f, 2, 3, true},      // the three rates multiply
        {4, 2, 0.5f, 0.25f, true},  // with the length
        {0.5f, 1, 1, 1, false},     // a non-looping state stops at 1
        {3, 1, 1, 1, false},        // and runs normally before
        {1, 1, 0, 1, true},         // animator speed 0 holds the time
        {1, 1, 1, 0, true},         // so does a speed parameter at 0
    };
    std::map<std::string, json> controllers;
    // Length, loop and state speed belong to the controller, so each case needs its own. The
    // animator's speed and the "Mul" value are set per animator further down.
    for (size_t i = 0; i < cases.size(); ++i) {
        json state = State("Run", cases[i].length, cases[i].loop);
        state["speed"] = cases[i].stateSpeed;
        state["speedParameter"] = "Mul";
        controllers["Time" + std::to_string(i)] = OneLayer({Param("Mul", "float")}, {state});
    }
    AnimationWorld w(controllers);
    std::vector<Animator*> animators;
    for (size_t i = 0; i < cases.size(); ++i) {
        Animator& a = w.MakeAnimator("A" + std::to_string(i), "Time" + std::to_string(i));
        // Both rates are set before the first frame, so they hold for the whole run and the
        // expected time is a plain product.
        a.speed = cases[i].animatorSpeed;
        a.SetFloat("Mul", cases[i].multiplier);
        animators.push_back(&a);
    }
    // The formula below has no factor for the time scale, so it has to be in what Seconds returns.
    // That is why the scale is set before Seconds is asked.
    Time::SetTimeScale(0.5f);
    constexpr int kFrames = 150;
    const double seconds = w.Seconds(kFrames);
    w.Frames(kFrames);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        const TimeCase& c = cases[i];
        // For the fifth case the rates give 0.5 * 2 * 0.25 = 0.25 and the length is 4, so the time
        // grows by 0.0625 per second.
        double expected = seconds * c.animatorSpeed * c.stateSpeed * c.multiplier / c.length;
        if (!c.loop) expected = std::min(expected, 1.0);
        const AnimatorStateInfo info = animators[i]->GetCurrentStateInfo(0);
        EXPECT_TRUE(info.IsName("Run"));
        EXPECT_NEAR(info.normalizedTime, expected, 1e-4);
        EXPECT_FLOAT_EQ(info.length, c.length);
        // The reported speed leaves out the animator's own. In the fourth case it is 0.5 * 3 =
        // 1.5, although the time advances at 3 with the animator's speed of 2.
        EXPECT_FLOAT_EQ(info.speed, c.stateSpeed * c.multiplier);
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST(AnimatorTime, AMotionParameterPicksTheNearestClipAndItsLength) {
    json state = State("Door", 1, false);
    state["motionParameter"] = "Step";
    // The gaps between thresholds are uneven, so picking by index or rounding the value would not
    // pass for the pick of the nearest.
    state["motions"] = json::array({{{"threshold", 1}, {"length", 0.5}},
                                    {{"threshold", 2}, {"length", 2}},
                                    {{"threshold", 4}, {"length", 4}}});
    AnimationWorld w({{"C", OneLayer({Param("Step", "float")}, {state})}});
    Animator& a = w.MakeAnimator("A", "C");
    // Parameter value, the clip length it picks (a value between thresholds takes the nearer).
    const std::pair<float, float> cases[] = {{1, 0.5f}, {2, 2}, {2.9f, 2}, {3.1f, 4}, {-5, 0.5f}, {9, 4}};
    // 2.9 is 0.9 away from threshold 2 and 1.1 from 4, so it takes the clip of length 2; 3.1 tips
    // over to 4. Values outside the range, -5 and 9, take the first and the last clip.
    for (const auto& [value, length] : cases) {
        SCOPED_TRACE(value);
        a.SetFloat("Step", value);
        // The explicit 0 is needed: "Door" is already the current state, and without a time Play
        // would let it run on from the previous case.
        a.Play("Door", 0, 0);
        w.Frames(30);
        const AnimatorStateInfo info = a.GetCurrentStateInfo(0);
        EXPECT_FLOAT_EQ(info.length, length);
        // The state does not loop, so the shortest clip, 0.5 long, is capped at 1 while the length
        // 2 clip gets to about 0.25.
        EXPECT_NEAR(info.normalizedTime, std::min(w.Seconds(30) / length, 1.0), 1e-4);
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST(AnimatorTime, StateInfoNamesTheStateByNameAndLayerPath) {
    AnimationWorld w({{"C", OneLayer(json::array(), {State("Idle")})}});
    Animator& a = w.MakeAnimator("A", "C");
    const AnimatorStateInfo info = a.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    // The layer's name and a dot may precede the state's name, but nameHash below is that of the
    // short name.
    EXPECT_TRUE(info.IsName("Base.Idle"));
    EXPECT_FALSE(info.IsName("Walk"));
    EXPECT_EQ(info.nameHash, Animator::StringToHash("Idle"));
}

// --- Conditions and triggers -------------------------------------------------------------------

struct ConditionCase {
    const char* type;
    const char* mode;
    float threshold;
    float value;  // set before the frame; for triggers, non-zero sets the trigger
    // Whether the animator has gone from A to B after one frame.
    bool taken;
};

TEST(AnimatorConditions, EachModeComparesItsParameter) {
    // The comparing modes get a row where value and threshold are equal, which pins Greater and
    // Less as strict: 0.5 against 0.5 is not taken either way.
    const std::vector<ConditionCase> cases = {
        {"bool", "If", 0, 1, true},
        {"bool", "If", 0, 0, false},
        {"bool", "IfNot", 0, 0, true},
        {"bool", "IfNot", 0, 1, false},
        {"trigger", "If", 0, 1, true},
        {"trigger", "If", 0, 0, false},
        {"float", "Greater", 0.5f, 0.6f, true},
        {"float", "Greater", 0.5f, 0.5f, false},
        {"float", "Less", 0.5f, 0.4f, true},
        {"float", "Less", 0.5f, 0.5f, false},
        {"int", "Greater", 2, 3, true},
        {"int", "Greater", 2, 2, false},
        {"int", "Less", 2, 1, true},
        {"int", "Less", 2, 2, false},
        {"int", "Equals", 2, 2, true},
        {"int", "Equals", 2, 3, false},
        {"int", "NotEqual", 2, 3, true},
        {"int", "NotEqual", 2, 2, false},
    };
    std::map<std::string, json> controllers;
    for (size_t i = 0; i < cases.size(); ++i)
        controllers["Cond" + std::to_string(i)] =
            OneLayer({Param("P", cases[i].type)}, {State("A"), State("B")},
                     {Transition("A", "B", {Condition("P", cases[i].mode, cases[i].threshold)})});
    AnimationWorld w(controllers);
    std::vector<Animator*> animators;
    for (size_t i = 0; i < cases.size(); ++i) {
        Animator& a = w.MakeAnimator("A" + std::to_string(i), "Cond" + std::to_string(i));
        const ConditionCase& c = cases[i];
        const std::string type = c.type;
        if (type == "bool") a.SetBool("P", c.value != 0);
        // A trigger has no value to set to false, so the zero case just leaves it alone.
        if (type == "trigger" && c.value != 0) a.SetTrigger("P");
        if (type == "float") a.SetFloat("P", c.value);
        if (type == "int") a.SetInteger("P", static_cast<int>(c.value));
        animators.push_back(&a);
    }
    // One frame is enough, because the transition has no blend and no exit time. B has no way out,
    // so an animator that got there stays there.
    w.Frames(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ConditionCase& c = cases[i];
        SCOPED_TRACE(testing::Message()
                     << c.type << " " << c.mode << " " << c.threshold << " with " << c.value);
        EXPECT_EQ(animators[i]->GetCurrentStateInfo(0).IsName("B"), c.taken);
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

class AnimatorTriggers : public ::testing::Test {
protected:
    // A to B needs the trigger and "Ready", B to A just the trigger. That lets a test hold a set
    // trigger back, and makes a trigger that is not used up visible as a bounce back to A.
    AnimationWorld w{
        {{"Ping", OneLayer({Param("T", "trigger"), Param("Ready", "bool")}, {State("A"), State("B")},
                           {Transition("A", "B", {Condition("T", "If"), Condition("Ready", "If")}),
                            Transition("B", "A", {Condition("T", "If")})})}}};
    Animator& a = w.MakeAnimator("A", "Ping");
    bool InB() const { return a.GetCurrentStateInfo(0).IsName("B"); }
};

TEST_F(AnimatorTriggers, OneTriggerTakesOneTransition) {
    a.SetBool("Ready", true);
    a.SetTrigger("T");
    // GetBool also reads triggers: true while one is waiting, false once a transition has taken
    // it.
    EXPECT_TRUE(a.GetBool("T"));
    w.Frames(10);
    EXPECT_TRUE(InB());  // B -> A would need the trigger again
    EXPECT_FALSE(a.GetBool("T"));
    a.SetTrigger("T");
    w.Frames(1);
    EXPECT_FALSE(InB());
}

TEST_F(AnimatorTriggers, ResetTriggerCancelsIt) {
    a.SetBool("Ready", true);
    a.SetTrigger("T");
    a.ResetTrigger("T");
    // "Ready" is true, so the cancelled trigger is the one thing that keeps the animator in A.
    w.Frames(5);
    EXPECT_FALSE(InB());
    EXPECT_FALSE(a.GetBool("T"));
}

TEST_F(AnimatorTriggers, TriggerStaysSetUntilItsTransitionCanBeTaken) {
    a.SetTrigger("T");
    // The trigger's own condition holds in these frames, but "Ready" does not. A transition that
    // fails must not use the trigger up.
    w.Frames(5);
    EXPECT_FALSE(InB());
    EXPECT_TRUE(a.GetBool("T"));
    a.SetBool("Ready", true);
    w.Frames(1);
    EXPECT_TRUE(InB());
    EXPECT_FALSE(a.GetBool("T"));
}

TEST(AnimatorAnyState, RestartsTheCurrentStateOnlyWhenAllowed) {
    auto controller = [](bool toSelf) {
        // The source is "Any State", so this transition is also a candidate while "Hit" itself is
        // playing; canTransitionToSelf decides what happens then.
        json any = Transition("Any State", "Hit", {Condition("Hit", "If")});
        any["canTransitionToSelf"] = toSelf;
        return OneLayer({Param("Hit", "trigger")}, {State("Idle"), State("Hit", 1, false)}, {any});
    };
    AnimationWorld w({{"NoSelf", controller(false)}, {"Self", controller(true)}});
    Animator& noSelf = w.MakeAnimator("N", "NoSelf");
    Animator& self = w.MakeAnimator("S", "Self");
    // The first trigger works for both animators, since they come from Idle and not from Hit.
    for (Animator* a : {&noSelf, &self})
        a->SetTrigger("Hit");
    // Leaves Hit roughly halfway through its one-second clip. Near the start a restart would
    // hardly show, and at the end the time would stand at 1 and could not grow.
    w.Frames(31);
    for (Animator* a : {&noSelf, &self}) {
        ASSERT_TRUE(a->GetCurrentStateInfo(0).IsName("Hit"));
        a->SetTrigger("Hit");
    }
    // Taken from one animator but compared with both, as the two have run alike up to here.
    const double before = noSelf.GetCurrentStateInfo(0).normalizedTime;
    w.Frames(1);
    EXPECT_GT(noSelf.GetCurrentStateInfo(0).normalizedTime, before);  // kept running
    EXPECT_TRUE(noSelf.GetBool("Hit"));                               // nothing consumed it
    EXPECT_LT(self.GetCurrentStateInfo(0).normalizedTime, before);    // restarted
    EXPECT_FALSE(self.GetBool("Hit"));
}

// --- Exit time ---------------------------------------------------------------------------------

class AnimatorExitTime : public ::testing::Test {
protected:
    // With needsGo the transition has to meet both the exit time and the "Go" condition; without
    // it the exit time alone is enough.
    static json ExitTransition(const std::string& from, float exitTime, bool needsGo) {
        json t = Transition(from, "B", needsGo ? json::array({Condition("Go", "If")}) : json::array());
        t["hasExitTime"] = true;
        t["exitTime"] = exitTime;
        return t;
    }
    static json Controller(float exitTime, bool loop, bool needsGo) {
        // A's clip is one second long, so normalized time and seconds are the same number in these
        // tests.
        return OneLayer({Param("Go", "bool")}, {State("A", 1, loop), State("B")},
                        {ExitTransition("A", exitTime, needsGo)});
    }
    /// Frames until just before / just after the state's time reaches `normalized` (1 s clip).
    int FramesTo(double normalized) const { return static_cast<int>(std::floor(normalized * 60)); }

    // "Early" and "Twice" leave on time alone, within the first loop and after two. "Gated" waits
    // for "Go" on a looping clip, "Hold" on one that stops at its end.
    AnimationWorld w{{{"Early", Controller(0.75f, true, false)},
                      {"Twice", Controller(2, true, false)},
                      {"Gated", Controller(0.75f, true, true)},
                      {"Hold", Controller(1, false, true)}}};
};

TEST_F(AnimatorExitTime, TransitionWaitsForTheExitTime) {
    for (auto [name, exit] : {std::pair{"Early", 0.75}, std::pair{"Twice", 2.0}}) {
        SCOPED_TRACE(name);
        // Made inside the loop, so each animator starts at time 0 even though the world has
        // already run frames for the one before.
        Animator& a = w.MakeAnimator(name, name);
        // For 0.75 this is 44 frames, still short of the exit, and the two below make 46, just
        // past it. For 2.0 the counts are 119 and 121.
        w.Frames(FramesTo(exit) - 1);
        EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("A"));
        w.Frames(2);
        EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("B"));
    }
}

TEST_F(AnimatorExitTime, BelowOneTheExitPointRecursEveryLoop) {
    Animator& a = w.MakeAnimator("G", "Gated");
    w.Frames(FramesTo(1.0));  // passed 0.75 with Go false
    ASSERT_TRUE(a.GetCurrentStateInfo(0).IsName("A"));
    a.SetBool("Go", true);
    // 42 frames from about 1.0. If having passed 0.75 once were enough, the transition would go as
    // soon as "Go" is true; it has to wait for 1.75 instead.
    w.Frames(FramesTo(0.7));  // about 1.7: not yet at the next exit point
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("A"));
    // Six more frames bring the time to about 1.8, past the exit point of the second loop.
    w.Frames(FramesTo(0.1));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("B"));
}

TEST_F(AnimatorExitTime, AFinishedNonLoopingStateLeavesWhenTheConditionsHold) {
    Animator& a = w.MakeAnimator("H", "Hold");
    // The time has stood at 1 for about half a second, so no later frame crosses the exit point
    // again. Having reached it must go on counting for the transition to be taken below.
    w.Frames(FramesTo(1.5));
    ASSERT_TRUE(a.GetCurrentStateInfo(0).IsName("A"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 1.f);
    a.SetBool("Go", true);
    w.Frames(1);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("B"));
}

// --- Play, CrossFade and transitions with a blend ----------------------------------------------

class AnimatorPlay : public ::testing::Test {
protected:
    // Idle to Walk blends for half a second, and Walk to Idle switches at once. No transition
    // leads to "Once" or into another state of the "Upper" layer, so those need a direct call.
    AnimationWorld w{{{"Moves",
                       {{"type", "AnimatorController"},
                        {"parameters", {Param("Go", "trigger"), Param("Back", "trigger")}},
                        {"layers",
                         {{{"name", "Base"},
                           {"states", {State("Idle"), State("Walk", 2), State("Once", 1, false)}},
                           {"transitions",
                            {Transition("Idle", "Walk", {Condition("Go", "If")}, 0.5f),
                             Transition("Walk", "Idle", {Condition("Back", "If")})}}},
                          {{"name", "Upper"}, {"states", {State("Rest"), State("Wave")}}}}}}}}};
    Animator& a = w.MakeAnimator("A", "Moves");
    float TimeOf(int layer = 0) const { return a.GetCurrentStateInfo(layer).normalizedTime; }
};

TEST_F(AnimatorPlay, PlayingAnotherStateStartsItAtZeroOrTheGivenTime) {
    w.Frames(30);
    a.Play("Walk");
    // No frame runs between the call and the checks: Play takes effect at once.
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Walk"));
    EXPECT_FLOAT_EQ(TimeOf(), 0.f);
    EXPECT_FALSE(a.IsInTransition(0));
    a.Play("Idle", 0, 0.25f);
    EXPECT_FLOAT_EQ(TimeOf(), 0.25f);
    a.Play("Once", 0, 3.f);  // a non-looping state cannot start past its end
    EXPECT_FLOAT_EQ(TimeOf(), 1.f);
}

TEST_F(AnimatorPlay, PlayingTheCurrentStateKeepsItsTimeUnlessATimeIsGiven) {
    w.Frames(30);
    const float running = TimeOf();
    // If the time were still 0, keeping it and restarting would look the same below.
    ASSERT_GT(running, 0.f);
    a.Play("Idle");
    EXPECT_FLOAT_EQ(TimeOf(), running);
    // The state can be named by its hash as well, and an explicit 0 restarts it even though it is
    // current.
    a.Play(Animator::StringToHash("Idle"), 0, 0.f);
    EXPECT_FLOAT_EQ(TimeOf(), 0.f);
}

TEST_F(AnimatorPlay, LayerMinusOneFindsTheLayerThatHasTheState) {
    // "Wave" exists in the second layer alone, and the first layer has to stay in Idle.
    a.Play("Wave", -1);
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("Wave"));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_EQ(a.GetLayerIndex("Upper"), 1);
}

TEST_F(AnimatorPlay, CrossFadeBlendsTheOldStateOutForItsDuration) {
    w.Frames(30);
    const float idleTime = TimeOf();
    a.CrossFade("Walk", 0.5f);
    // The target counts as the current state from the start of the blend, and the one being left
    // moves to the previous state with its time kept.
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetPreviousStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a.GetPreviousStateInfo(0).normalizedTime, idleTime);
    w.Frames(15);
    EXPECT_TRUE(a.IsInTransition(0));
    // 15 frames are about 0.25 s of a 0.5 s blend, so the progress is near one half.
    EXPECT_NEAR(a.GetTransitionProgress(0), w.Seconds(15) / 0.5, 1e-3);
    EXPECT_NEAR(a.GetPreviousStateInfo(0).normalizedTime, idleTime + w.Seconds(15), 1e-4);  // still playing
    // Makes 31 frames in total, one more than half a second, so that the blend is over whatever
    // the rounding.
    w.Frames(16);
    EXPECT_FALSE(a.IsInTransition(0));
    // With no blend running there is no previous state, which reads as hash 0.
    EXPECT_EQ(a.GetPreviousStateInfo(0).nameHash, 0);
    // Walk has been running since the CrossFade call and not since the blend's end: 31 frames over
    // a 2 s clip.
    EXPECT_NEAR(TimeOf(), w.Seconds(31) / 2, 1e-4);
}

TEST_F(AnimatorPlay, AGraphTransitionRunsToItsEndBeforeTheNextOne) {
    a.SetTrigger("Go");
    w.Frames(1);
    ASSERT_TRUE(a.GetCurrentStateInfo(0).IsName("Walk"));
    ASSERT_TRUE(a.IsInTransition(0));
    a.SetTrigger("Back");  // Walk -> Idle waits for the blend to end
    // 21 frames in, the half-second blend is still running. The trigger must neither cut it short
    // nor be lost.
    w.Frames(20);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(a.GetBool("Back"));
    // 33 frames are past the blend's 30, which leaves time for the waiting transition to be taken.
    w.Frames(12);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(a.GetBool("Back"));
}

TEST_F(AnimatorPlay, PlayDuringATransitionEndsTheBlend) {
    a.SetTrigger("Go");
    w.Frames(1);
    ASSERT_TRUE(a.IsInTransition(0));
    // Unlike a transition of the graph, a direct Play does not wait for the running blend.
    a.Play("Once");
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Once"));
}

TEST_F(AnimatorPlay, UnknownNamesWarnOnceEachAndChangeNothing) {
    w.Frames(10);
    const float before = TimeOf();
    // Repeats each mistake three times, and "Atack" reaches two different methods, yet one warning
    // per name is expected.
    for (int i = 0; i < 3; ++i) {
        a.Play("Atack");
        a.CrossFade("Atack", 0.2f);
        a.SetBool("Nope", true);
        a.SetFloat("Go", 2.f);  // a trigger, not a float
        // The controller has layers 0 and 1.
        a.SetLayerWeight(7, 1.f);
        w.Frames(1);
    }
    EXPECT_EQ(test::WarningsWith("\"Atack\""), 1);
    EXPECT_EQ(test::WarningsWith("\"Nope\""), 1);
    EXPECT_EQ(test::WarningsWith("\"Go\" is a trigger"), 1);
    EXPECT_EQ(test::WarningsWith("no layer 7"), 1);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    // The SetFloat of the wrong type must not have set the trigger either.
    EXPECT_FALSE(a.GetBool("Go"));
    // Idle moved on by exactly the three frames run here, so the failed calls neither restarted
    // nor paused it.
    EXPECT_NEAR(TimeOf(), before + w.Seconds(3), 1e-4);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(AnimatorPlay, LayerWeightsStartFromTheControllerAndClamp) {
    // The controller gives no weight for this layer, and it starts at full weight.
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.f);
    a.SetLayerWeight(1, 0.25f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.25f);
    a.SetLayerWeight(1, 4.f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.f);
    a.SetLayerWeight(1, -1.f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.f);
}

// --- Enabled flag and controller swaps ---------------------------------------------------------

TEST(AnimatorEnabled, ADisabledAnimatorOrInactiveObjectFreezesItsTime) {
    AnimationWorld w({{"C", OneLayer({Param("Go", "trigger")}, {State("A"), State("B")},
                                     {Transition("A", "B", {Condition("Go", "If")})})}});
    Animator& a = w.MakeAnimator("A", "C");
    w.Frames(10);
    const float frozen = a.GetCurrentStateInfo(0).normalizedTime;
    a.SetEnabled(false);
    a.SetTrigger("Go");  // parameters still take values
    w.Frames(20);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, frozen);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("A"));
    // Goes before SetEnabled(true), so that no frame runs with both switches on. The next 20
    // frames then test the inactive object alone.
    a.GetGameObject().SetActive(false);
    a.SetEnabled(true);
    w.Frames(20);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, frozen);
    a.GetGameObject().SetActive(true);
    // The trigger set while the animator was disabled is still waiting, and the first active frame
    // uses it.
    w.Frames(1);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("B"));
}

TEST(AnimatorBinding, SwappingTheControllerRestartsFromItsDefaults) {
    json second = OneLayer({{{"name", "Speed"}, {"type", "float"}, {"default", 2.5}}}, {State("Other")});
    AnimationWorld w({{"First", OneLayer({Param("Speed", "float")}, {State("Idle")})}, {"Second", second}});
    Animator& a = w.MakeAnimator("A", "First");
    a.SetFloat("Speed", 9.f);
    w.Frames(5);
    // No frame follows the assignment, so the reads below must already see the new controller.
    a.controller = w.Load("Second");
    // Both controllers have a "Speed" parameter, but the 9 set under the first is not carried
    // over; 2.5 is the second's default.
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Other"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.f);
}

TEST(AnimatorBinding, ScenesNameTheControllerAndBindTheTriggerOperations) {
    AnimationWorld w({{"Enemy", OneLayer({Param("Hit", "trigger")}, {State("Idle"), State("Hurt")},
                                         {Transition("Any State", "Hurt", {Condition("Hit", "If")})})}});
    // Describes the object as a scene would, with the controller given by its name.
    const json desc = {{"name", "Robot"},
                       {"components", {{{"type", "Animator"}, {"controller", "Enemy"}, {"speed", 2}}}}};
    std::string error;
    GameObject* go = SceneLoader::BuildTemplate(desc, "Robot.json", nullptr, std::nullopt, error);
    // Ends the test before the null pointer is used and prints the loader's reason.
    ASSERT_NE(go, nullptr) << error;
    Animator& a = *go->GetComponent<Animator>();
    // Compares pointers: the scene and a direct Load must share one controller object.
    EXPECT_EQ(a.controller.Get(), w.Load("Enemy"));
    EXPECT_FLOAT_EQ(a.speed, 2.f);
    // Looks the method up by its name in the type registry, the way data can call it without
    // compiled code for Animator.
    const TypeInfo::OperationHit setTrigger = TypeRegistry::Get().TypeOf(a)->FindOperation("SetTrigger");
    ASSERT_TRUE(setTrigger);
    setTrigger.Call(a, Arg{std::string("Hit")});
    EXPECT_TRUE(a.GetBool("Hit"));
    w.Frames(1);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Hurt"));
}

TEST(AnimatorBinding, AnAnimatorWithoutControllerWarnsOnceAndReadsDefaults) {
    test::TestWorld world;
    Animator& a = world.Make("Bare").AddComponent<Animator>();
    // Six calls that need a controller, over three frames, must lead to a single warning that
    // names the object.
    for (int i = 0; i < 3; ++i) {
        a.SetBool("Walk", true);
        a.Play("Idle");
        world.Frames(1);
    }
    // With no controller there is nowhere to keep a value, so SetBool is dropped and the reads
    // give false, hash 0 and no layers.
    EXPECT_FALSE(a.GetBool("Walk"));
    EXPECT_EQ(a.GetCurrentStateInfo(0).nameHash, 0);
    EXPECT_EQ(a.GetLayerCount(), 0);
    EXPECT_EQ(test::WarningsWith("\"Bare\" has no usable controller"), 1);
}

}  // namespace
}  // namespace sky
