/*
 * Keeps the frame clock in one state struct behind static accessors, and paces frames against the
 * machine's steady clock. BeginFrame works out the scaled delta and adds it to game time. A fixed
 * step then swaps in its own delta and time until EndFixedStep puts the frame's delta back, so the
 * two calls must come in pairs after BeginFrame.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/foundation/Log.h"

namespace sky {
namespace {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    // The frame's own scaled delta, kept apart from deltaTime so that EndFixedStep can restore it.
    float frameDelta = 0;
    double gameTime = 0;
    double realTime = 0;
    double realNow = 0;
    float timeScale = 1;
    double fixedTime = 0;
    bool inFixedStep = false;
    int targetFrameRate = 60;
    float fixedDeltaTime = 0.02f;
    int64_t frameCount = 0;
};

TimeState& S() {
    static TimeState s;
    return s;
}

}  // namespace

float Time::DeltaTime() { return S().deltaTime; }
float Time::UnscaledDeltaTime() { return S().unscaledDeltaTime; }
double Time::GameTime() { return S().inFixedStep ? S().fixedTime : S().gameTime; }
double Time::RealTime() { return S().realTime; }
double Time::RealtimeSinceStartup() { return S().realNow; }
float Time::TimeScale() { return S().timeScale; }
float Time::FixedDeltaTime() { return S().fixedDeltaTime; }

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which compares false with everything, is turned
    // away too.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Time: fixed step {} ignored (must be a positive number)", seconds);
        return;
    }
    S().fixedDeltaTime = seconds;
}
double Time::FixedTime() { return S().inFixedStep ? S().fixedTime : S().gameTime; }
int Time::TargetFrameRate() { return S().targetFrameRate; }
int64_t Time::FrameCount() { return S().frameCount; }

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error("Time: time scale {} ignored (must be a finite value of 0 or more)", scale);
        return;
    }
    S().timeScale = scale;
}

void Time::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

void Time::Reset() { S() = TimeState{}; }

void Time::BeginFrame(double realSeconds, double realNow) {
    TimeState& s = S();
    ++s.frameCount;
    s.unscaledDeltaTime = static_cast<float>(realSeconds);
    // The cap applies after scaling: a 0.5 s frame adds 1/3 s at scale 1, but its full 0.25 s at
    // scale 0.5. unscaledDeltaTime stays 0.5 in both cases.
    s.frameDelta = std::min(static_cast<float>(realSeconds) * s.timeScale, kMaximumDeltaTime);
    s.deltaTime = s.frameDelta;
    s.gameTime += s.frameDelta;
    s.realTime = realNow;
    s.realNow = realNow;
}

void Time::BeginFixedStep(double fixedTime) {
    TimeState& s = S();
    s.inFixedStep = true;
    s.fixedTime = fixedTime;
    s.deltaTime = FixedDeltaTime();
}

void Time::EndFixedStep() {
    TimeState& s = S();
    s.inFixedStep = false;
    s.deltaTime = s.frameDelta;
}

WallClock::WallClock()
    : startNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count()) {}

double WallClock::Now() const {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // Subtracting as integers first keeps the nanoseconds that a large count could lose as a
    // double.
    return static_cast<double>(ns - startNs_) * 1e-9;
}

void WallClock::AdvanceFrame(double frameSeconds) {
    // Sleep until the next frame is due; after a long stall start pacing afresh.
    nextFrame_ += frameSeconds;
    const double now = Now();
    // nextFrame_ is a running schedule, so a late frame shortens the next wait: with 0.016 s
    // frames, being 0.004 s late leaves a sleep of 0.012 s. A lag of up to 0.25 s is caught up by
    // not sleeping; beyond that the schedule restarts at now.
    if (nextFrame_ < now - 0.25) nextFrame_ = now;
    const double wait = nextFrame_ - now;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace sky
