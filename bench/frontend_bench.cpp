// The front end's costs, headless on the virtual clock: the boot scene until the menu takes input
// (all of it work: the bar's designed ten seconds cost no waiting here), the loading scene until the
// Game scene is in with its navmesh beside the bar's designed fill time, and one menu frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/frontend/Loading.h"
#include "game/frontend/MainMenu.h"

namespace sky {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxFrames = 100000;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-frontend";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    return o;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool InScene(const char* name) {
    return SceneManager::GetActiveScene().GetName() == name;
}

/// From the boot scene's start to the first menu frame after the menu's own start-up.
void BM_BootToMenuInteractive(benchmark::State& state) {
    double frames = 0, fillSeconds = 0;
    for (auto _ : state) {
        Runtime rt(BenchOptions());
        std::string error;
        const auto begin = Clock::now();
        if (!rt.GetSceneManager().StartUp(0, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double start = Time::GameTime();
        int n = 0;
        while (!InScene("Menu") && n++ < kMaxFrames)
            rt.RunFrames(1);
        rt.RunFrames(1);  // the menu's Start: sliders and counter set, buttons live
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        frames = n;
        fillSeconds = Time::GameTime() - start;
        if (!GameObject::FindObjectOfType<game::MainMenu>()) state.SkipWithError("no menu");
    }
    state.counters["boot_frames"] = frames;
    state.counters["designed_fill_s"] = fillSeconds;
    state.counters["target_ms"] = 50;
}
BENCHMARK(BM_BootToMenuInteractive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The loading scene with its bar filling at once: until the Game scene is active and its navmesh
/// baked, beside the 9.9 s the bar takes at the default speed.
void BM_LoadingToGameReady(benchmark::State& state) {
    Runtime rt(BenchOptions());
    SceneManager& sm = rt.GetSceneManager();
    std::string error;
    if (!sm.ReadBuildOrder(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double readyMs = 0;
    for (auto _ : state) {
        if (!sm.LoadNow(sm.BuildIndexOf("Loading"), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* loading = GameObject::FindObjectOfType<game::Loading>();
        if (!loading) {
            state.SkipWithError("no Loading component");
            return;
        }
        loading->fillSpeed = 1e6f;  // the bar is out of the way: what is left is the load itself
        const auto start = Clock::now();
        for (int n = 0; !InScene("Game") && n < kMaxFrames; ++n)
            rt.RunFrames(1);
        readyMs = Milliseconds(Clock::now() - start);
    }
    const double fillMs = (0.99 / 0.1) * 1000;
    state.counters["ready_ms"] = readyMs;
    state.counters["bar_fill_ms"] = fillMs;
    state.counters["ready_share_of_bar"] = readyMs / fillMs;
}
BENCHMARK(BM_LoadingToGameReady)->Unit(benchmark::kMillisecond)->Iterations(5);

/// One frame of the menu scene: the orbiting camera, the hero on his stand, the sound player.
void BM_MenuFrame(benchmark::State& state) {
    Runtime rt(BenchOptions());
    SceneManager& sm = rt.GetSceneManager();
    std::string error;
    if (!sm.ReadBuildOrder(error) || !sm.LoadNow(sm.BuildIndexOf("Menu"), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rt.RunFrames(180);  // past the counter's count-up and the music's start
    for (auto _ : state)
        rt.RunFrames(1);
    state.counters["target_ms"] = 0.2;
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
