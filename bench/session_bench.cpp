// A player's whole session headless, as `skyhook demo` plays it: the boot bar, the menu, Play, the
// loading bar, the city's first missions (phone, offer, cutscene, collect, then grapple, a drive
// and a fight), the double-cash video, Home, the boot bar and the menu again, and Exit. Each
// frame of the game (every scene's components, kits, physics, navigation, animation, particles,
// audio bookkeeping, the ad and analytics simulators) is timed; the pilot's look and inputs run
// between frames, outside the clock. Heap allocations are counted per frame, and their figure is
// given for the steady state of play: the Game scene from 5 s after it starts, and again for the
// steady frames that make or destroy no object (spawns and removals are events, not the steady state).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/DemoSession.h"
#include "app/DemoTimeline.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"

namespace sky {
namespace {

// Play settles this long after the Game scene starts (its first frames build the city's caches).
constexpr double kSettle = 5;
// The session must be over within this much game time.
constexpr double kTimeLimit = 900;

struct Frames {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<double> allocationsEach;
    long long allocations = 0;
    long long allocatingFrames = 0;
    long long mostAllocations = 0;
};

/// This thread's processor time, ms: on a busy machine the wall clock also counts the time other
/// programs had the core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double At(std::vector<double> ms, double share) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(share * static_cast<double>(ms.size())))];
}

void BM_WholeSession(benchmark::State& state) {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-session";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions options;
    options.dataDir = dir;
    options.seed = 5;
    Frames all, play, quiet;
    std::map<std::string, Frames> byPhase;
    DemoSession::Result result = DemoSession::Result::Playing;
    for (auto _ : state) {
        Runtime rt(options);
        DemoTimeline timeline;
        DemoSession session(rt, timeline, options.seed, false);
        std::string error;
        if (!session.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        double gameStart = -1;
        while (result == DemoSession::Result::Playing && Time::GameTime() < kTimeLimit &&
               Time::RealTime() < 2 * kTimeLimit) {
            const std::string phase = session.Phase();
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = ThreadCpuMs();
            const uint64_t turnover0 = Object::Turnover();
            const long long allocations = bench::CountAllocations([&] { rt.Frame(); });
            const bool madeOrDestroyed = Object::Turnover() != turnover0;
            const double cpuMs = ThreadCpuMs() - cpu0;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (phase == "game" && gameStart < 0) gameStart = Time::GameTime();
            const bool steady = phase == "game" && Time::GameTime() - gameStart >= kSettle;
            for (Frames* f : {&all, &byPhase[phase], steady ? &play : nullptr,
                              steady && !madeOrDestroyed ? &quiet : nullptr}) {
                if (!f) continue;
                f->ms.push_back(ms);
                f->cpuMs.push_back(cpuMs);
                f->allocationsEach.push_back(static_cast<double>(allocations));
                f->allocations += allocations;
                f->allocatingFrames += allocations > 0;
                f->mostAllocations = std::max(f->mostAllocations, allocations);
            }
            result = session.Act();
        }
        session.Release();
        rt.Quit();
    }
    std::filesystem::remove_all(dir);
    if (result != DemoSession::Result::Won) {
        state.SkipWithError("the session was not won");
        return;
    }
    const double median = At(all.ms, 0.5), p99 = At(all.ms, 0.99);
    std::printf(
        "\nsession: %zu frames, median %.3f ms (target 1), p99 %.3f ms (target 3), worst %.1f ms; "
        "processor time median %.3f ms, p99 %.3f ms\n",
        all.ms.size(), median, p99, At(all.ms, 1.0), At(all.cpuMs, 0.5), At(all.cpuMs, 0.99));
    for (const auto& [phase, f] : byPhase)
        std::printf(
            "  %-8s %6zu frames, median %.3f ms, p99 %.3f ms (processor %.3f, %.3f), %.1f allocations a "
            "frame\n",
            phase.c_str(), f.ms.size(), At(f.ms, 0.5), At(f.ms, 0.99), At(f.cpuMs, 0.5), At(f.cpuMs, 0.99),
            static_cast<double>(f.allocations) / static_cast<double>(f.ms.size()));
    auto perFrameOf = [](const Frames& f) {
        return f.ms.empty() ? 0 : static_cast<double>(f.allocations) / static_cast<double>(f.ms.size());
    };
    const double perFrame = perFrameOf(play);
    std::printf(
        "steady play (the Game scene from %.0f s in): %zu frames, %.2f allocations a frame (target 0), median "
        "%.0f, %lld frames allocate, at most %lld in one\n",
        kSettle, play.ms.size(), perFrame, At(play.allocationsEach, 0.5), play.allocatingFrames, play.mostAllocations);
    std::printf(
        "  of them %zu frames make or destroy no object: %.2f allocations a frame, %lld frames allocate, at "
        "most %lld in one\n",
        quiet.ms.size(), perFrameOf(quiet), quiet.allocatingFrames, quiet.mostAllocations);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["cpu_p99_ms"] = At(all.cpuMs, 0.99);
    state.counters["play_median_ms"] = At(play.ms, 0.5);
    state.counters["play_allocs_per_frame"] = perFrame;
    state.counters["within_targets"] = median <= 1 && p99 <= 3 && perFrame == 0 ? 1 : 0;
}
BENCHMARK(BM_WholeSession)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
