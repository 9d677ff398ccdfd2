// The city as the player sees it: the Game scene loaded with its navmesh, and whole window frames
// at 1280 x 720 on this machine's OpenGL (Mesa's software renderer through SDL's offscreen driver
// here) with shadows, traffic and pedestrians out. Each prints its figure and its target: a load
// of 300 ms at most; a frame of 16 ms median at most in no more than 80 draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky {
namespace {

constexpr int kWarmUpFrames = 240;
constexpr int kMeasuredFrames = 120;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-render";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    o.seed = 5;
    return o;
}

bool LoadGame(Runtime& rt, std::string& error) {
    SceneManager& sm = rt.GetSceneManager();
    return sm.ReadBuildOrder(error) && sm.LoadNow(sm.BuildIndexOf("Game"), error);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// The Game scene from its file to the first frame's readiness: objects, physics, the navmesh bake.
void BM_LoadGameScene(benchmark::State& state) {
    Runtime rt(BenchOptions());
    std::string error;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!LoadGame(rt, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["target_ms"] = 300;
    state.counters["objects"] = static_cast<double>(rt.GetActiveScene().ObjectCount());
    state.counters["nav_tiles"] = NavigationWorld::Get().GetTileCount();
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMillisecond)->Iterations(5);

/// Whole frames in the game's window with the multisampling of the argument (the game opens with
/// none on a software renderer such as this one, 4x on a GPU), the GPU waited for each frame, after
/// four seconds of play have brought traffic and people out.
void BM_CityFrameInWindow(benchmark::State& state) {
    WindowSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.vsync = false;
    settings.forceOffscreen = true;
    settings.samples = static_cast<int>(state.range(0));
    std::string error;
    std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    {
        Runtime rt(BenchOptions());
        RenderSystem& render = rt.AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(*window));
        if (!render.IsReady() || !LoadGame(rt, error)) {
            state.SkipWithError(error.empty() ? "the renderer did not start" : error.c_str());
            return;
        }
        render.SetWaitForGpu(true);
        for (int i = 0; i < kWarmUpFrames; ++i)
            rt.Frame();
        std::vector<double> frame, draw;
        double calls = 0, triangles = 0;
        for (auto _ : state) {
            for (int i = 0; i < kMeasuredFrames; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                rt.Frame();
                frame.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                draw.push_back(render.GetLastDraw().drawSeconds * 1000);
                calls = std::max(calls, static_cast<double>(render.GetLastDraw().drawCalls));
                triangles = std::max(triangles, static_cast<double>(render.GetLastDraw().triangles));
            }
        }
        state.counters["frame_ms_median"] = Median(frame);
        state.counters["draw_ms_median"] = Median(draw);
        state.counters["target_ms"] = 16;
        state.counters["draw_calls_max"] = calls;
        state.counters["target_draw_calls"] = 80;
        state.counters["triangles_max"] = triangles;
        state.counters["samples"] = window->GetSamples();
        if (const vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance()) {
            state.counters["cars"] = traffic->currentVehicles;
            state.counters["pedestrians"] = traffic->currentPedestrians;
        }
    }
    window.reset();
    Screen::Reset();
}
BENCHMARK(BM_CityFrameInWindow)->Arg(0)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
