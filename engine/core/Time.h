#pragma once
#include <cstdint>

namespace sky {

/// Frame time of the running game. Scaled values follow the time scale (1 normal, 0.001 paused);
/// unscaled ones follow the clock. The runtime advances it once per frame.
class Time {
public:
    /// Scaled seconds of the current frame (the fixed step inside physics steps).
    [[nodiscard]] static float DeltaTime();
    /// Real seconds of the current frame.
    [[nodiscard]] static float UnscaledDeltaTime();
    /// Scaled game seconds since start, at the beginning of this frame.
    [[nodiscard]] static double GameTime();
    /// Real seconds since start, at the beginning of this frame.
    [[nodiscard]] static double RealTime();
    /// Real seconds since start now; equal to RealTime on the virtual clock.
    [[nodiscard]] static double RealtimeSinceStartup();
    [[nodiscard]] static float TimeScale();
    /// Negative or non-finite scales are ignored with a log line.
    static void SetTimeScale(float scale);
    [[nodiscard]] static float FixedDeltaTime();
    /// Scaled seconds of one physics step (0.02 unless changed); values of 0 or less are ignored.
    static void SetFixedDeltaTime(float seconds);
    /// Scaled game time of the current physics step while inside one, else GameTime.
    [[nodiscard]] static double FixedTime();
    [[nodiscard]] static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    [[nodiscard]] static int64_t FrameCount();
    /// Longest scaled step a single frame may add, so a stall does not spiral physics.
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;

    // Runtime side.
    static void Reset();
    /// Starts a frame that lasted `realSeconds` of the clock.
    static void BeginFrame(double realSeconds, double realNow);
    static void BeginFixedStep(double fixedTime);
    static void EndFixedStep();
};

/// Where frame lengths come from: the wall clock in a window, a fixed step everywhere else.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the clock was created.
    [[nodiscard]] virtual double Now() const = 0;
    /// Lets time pass until the next frame is due (sleeps on the wall clock, jumps on the virtual one).
    virtual void AdvanceFrame(double frameSeconds) = 0;
};

/// Virtual time for tests, headless runs and scenarios: every frame lasts exactly what is asked.
class VirtualClock final : public Clock {
public:
    [[nodiscard]] double Now() const override { return now_; }
    void AdvanceFrame(double frameSeconds) override { now_ += frameSeconds; }

private:
    double now_ = 0;
};

/// The machine's monotonic clock; frames are paced to the target frame rate.
class WallClock final : public Clock {
public:
    WallClock();
    [[nodiscard]] double Now() const override;
    void AdvanceFrame(double frameSeconds) override;

private:
    int64_t startNs_;
    double nextFrame_ = 0;
};

}  // namespace sky
