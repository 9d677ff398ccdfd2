/*
 * Runs coroutines and named delayed calls on a Timeline component and checks on which frame each
 * one continues. The routines append marks to a list or raise counters; tests start them, run a
 * set number of frames or seconds and compare. StartRoutine runs a routine at once up to its first
 * suspension, and the expected counts include that first run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky {

/// A component whose routines and delayed calls write what happened when.
class Timeline : public Component {
public:
    std::vector<std::string> events;
    int pings = 0;

    void Ping() { ++pings; }
    void Mark(const std::string& what) { events.push_back(what); }

    // The tag is taken by value so that it lives in the coroutine's own frame; a reference could
    // dangle after the first suspension.
    Routine WaitScaled(float s, std::string tag) {
        co_await Wait(s);
        Mark(tag);
    }
    Routine WaitRealTime(float s, std::string tag) {
        co_await WaitReal(s);
        Mark(tag);
    }
    Routine Frames(std::string tag) {
        Mark(tag + "0");
        co_await NextFrame{};
        Mark(tag + "1");
        co_await EndOfFrame{};
        Mark(tag + "2");
    }
    Routine Outer() {
        Mark("outer-start");
        // The inner wait is started as a routine of its own, and its handle is awaited until it
        // ends.
        co_await StartRoutine(WaitScaled(1.f, "inner-done"));
        Mark("outer-done");
    }
    // Never ends by itself. The counter belongs to the caller and must outlive the routine.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
};

/// Marks LateUpdate so end-of-frame order can be seen.
class LateMarker : public Component {
public:
    // Must be set before the first frame, since LateUpdate uses it unchecked.
    Timeline* into = nullptr;
    void LateUpdate() override { into->Mark("late"); }
};

// Gives Ping the name by which Invoke and InvokeRepeating reach it.
SKY_REGISTER(Timeline, sky::Component) { type.Op("Ping", &Timeline::Ping); }

namespace {

class RoutineTest : public ::testing::Test {
protected:
    test::TestWorld world;
    Timeline& t = world.Make("T").AddComponent<Timeline>();
};

TEST_F(RoutineTest, ScaledWaitEndsOnTheFrameItsTimeIsReachedAndAZeroWaitOnTheNextOne) {
    const struct {
        float seconds;
        int frames;
    } cases[] = {{1.f, 60}, {0.f, 1}};  // 60 frames of 1/60 s
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        t.events.clear();
        t.StartRoutine(t.WaitScaled(c.seconds, "done"));
        // For the zero wait this runs no frames, which shows that the mark does not come from
        // StartRoutine itself.
        world.Frames(c.frames - 1);
        EXPECT_TRUE(t.events.empty());
        world.Frames(1);
        EXPECT_EQ(t.events, std::vector<std::string>{"done"});
    }
}

TEST_F(RoutineTest, PauseScaleStretchesScaledWaitsButNotRealOnes) {
    Time::SetTimeScale(0.001f);
    t.StartRoutine(t.WaitScaled(0.01f, "scaled"));
    t.StartRoutine(t.WaitRealTime(5.f, "real"));
    // 5 s at scale 0.001 is 0.005 s of game time, half the scaled wait, while the real wait is
    // due.
    world.Rt().RunRealSeconds(5.0);
    EXPECT_EQ(t.events, std::vector<std::string>{"real"});
    world.Rt().RunRealSeconds(4.9);  // 0.001 * 9.9 s < 0.01 s of game time
    EXPECT_EQ(t.events.size(), 1u);
    // Brings the total to 10.1 real seconds, 0.0101 s of game time.
    world.Rt().RunRealSeconds(0.2);
    EXPECT_EQ(t.events, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameOrder) {
    world.Make("L").AddComponent<LateMarker>().into = &t;
    world.Frames(1);
    t.events.clear();
    // Started between frames: the next frame's routine phase comes before its late update.
    t.StartRoutine(t.Frames("f"));
    world.Frames(1);
    EXPECT_EQ(t.events, (std::vector<std::string>{"f0", "f1", "late", "f2"}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool open = false;
    int checks = 0;
    // Captures are reached through the lambda object, so it is kept in a named variable while its
    // routine runs; a temporary would be gone by the first resume.
    auto gate = [&]() -> Routine {
        co_await WaitUntil{[&] {
            ++checks;
            return open;
        }};
        t.Mark("open");
    };
    t.StartRoutine(gate());
    world.Frames(3);
    // Three frames, three checks: starting the routine adds none.
    EXPECT_EQ(checks, 3);
    open = true;
    world.Frames(1);
    EXPECT_EQ(t.events, std::vector<std::string>{"open"});
}

TEST_F(RoutineTest, SeveralRunSideBySideAndStopByHandle) {
    int a = 0, b = 0;
    RoutineHandle ha = t.StartRoutine(t.Forever(&a));
    t.StartRoutine(t.Forever(&b));
    world.Frames(3);
    t.StopRoutine(ha);
    world.Frames(3);
    // One count at the start and three frames; b ran through all six, hence 7.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 7);
    t.StopAllRoutines();
    world.Frames(2);
    EXPECT_EQ(b, 7);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    t.StartRoutine(t.Outer());
    EXPECT_EQ(t.events, std::vector<std::string>{"outer-start"});
    world.Step(1.0);
    world.Frames(1);
    EXPECT_EQ(t.events, (std::vector<std::string>{"outer-start", "inner-done", "outer-done"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndDelayedCalls) {
    int n = 0;
    t.StartRoutine(t.Forever(&n));
    t.Invoke("Ping", 0.5f);
    world.Frames(2);
    t.GetGameObject().SetActive(false);
    t.GetGameObject().SetActive(true);
    world.Step(1.0);
    // One count at the start and two frames. Switching the object on again revives neither the
    // routine nor the ping due at 0.5 s.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t.pings, 0);
    EXPECT_EQ(world.Rt().GetScheduler().RoutineCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheComponentStopsItsRoutines) {
    int n = 0;
    t.StartRoutine(t.Forever(&n));
    world.Frames(1);
    Destroy(&t);
    world.Frames(3);
    EXPECT_EQ(n, 3);  // the component lives until the end of the next frame, then nothing more
}

TEST_F(RoutineTest, InvokeByNameRepeatsAndCancels) {
    t.InvokeRepeating("Ping", 1.f, 0.5f);
    EXPECT_TRUE(t.IsInvoking("Ping"));
    world.Step(2.0);
    EXPECT_EQ(t.pings, 3);  // at 1.0, 1.5, 2.0
    t.CancelInvoke("Ping");
    // Without the cancel these 2 s would add four more pings.
    world.Step(2.0);
    EXPECT_EQ(t.pings, 3);
    EXPECT_FALSE(t.IsInvoking("Ping"));
}

TEST_F(RoutineTest, InvokeOfUnknownOperationLogsAnError) {
    t.Invoke("NoSuchOperation", 0.f);
    EXPECT_TRUE(Log::Contains("NoSuchOperation"));
    world.Frames(2);
}

TEST_F(RoutineTest, RoutineThatStopsItselfIsSafe) {
    RoutineHandle self;
    auto body = [&]() -> Routine {
        co_await NextFrame{};
        // self is filled when StartRoutine returns, so it may be read only after the first
        // suspension.
        t.StopRoutine(self);
        t.Mark("after-stop");  // runs until the next suspension
        co_await NextFrame{};
        t.Mark("never");
    };
    self = t.StartRoutine(body());
    world.Frames(3);
    EXPECT_EQ(t.events, std::vector<std::string>{"after-stop"});
}

}  // namespace
}  // namespace sky
