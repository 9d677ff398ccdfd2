// Runtime frame-loop costs: components with an Update, waiting routines, allocations per frame,
// and loading a large scene file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace sky {

// Does almost nothing per Update, so the benchmarks measure the cost of the loop around it rather
// than the component's own work.
class Spinner : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Not registered, unlike Spinner, because it is only added from code and no scene file names it.
class Sleeper : public Component {
public:
    Routine Nap() {
        // The wait is far longer than the counted frames cover, so what is measured is routines
        // waiting, not waking.
        for (;;) co_await Wait(1e6f);
    }
};

// Lets the scene file written below name the type "Spinner" and set its "ticks".
SKY_REGISTER(Spinner, sky::Component) { type.Field("ticks", &Spinner::ticks); }

namespace {

// Deletes what an earlier run left, so each call returns an empty folder.
std::filesystem::path TempFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("skyhook-bench-") + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Console logging is switched off so that printing does not add to the timings.
RuntimeOptions BenchOptions(const std::filesystem::path& content = {}) {
    Log::SetConsole(false);
    RuntimeOptions o;
    o.dataDir = TempFolder("data");
    o.contentDir = content;
    return o;
}

// Five frames run first so that one-time work stays out of the figures. Allocations are counted
// over 100 separate frames, outside the timed loop: 250 of them would show as 2.5 per frame. The
// target is only printed beside the result; nothing compares the two.
void BM_FrameWith10000Updates(benchmark::State& state) {
    Runtime rt(BenchOptions());
    for (int i = 0; i < 10000; ++i) GameObject::Create("S" + std::to_string(i)).AddComponent<Spinner>();
    for (int i = 0; i < 5; ++i) rt.Frame();
    const long long allocs = bench::CountAllocations([&] {
        for (int i = 0; i < 100; ++i) rt.Frame();
    });
    for (auto _ : state) rt.Frame();
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / 100.0;
    state.counters["target_us"] = 40;
}
BENCHMARK(BM_FrameWith10000Updates)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10000WaitingRoutines(benchmark::State& state) {
    Runtime rt(BenchOptions());
    for (int i = 0; i < 10000; ++i) {
        auto& s = GameObject::Create("R" + std::to_string(i)).AddComponent<Sleeper>();
        // Each object runs its own routine, so 10,000 are waiting at once.
        s.StartRoutine(s.Nap());
    }
    for (int i = 0; i < 5; ++i) rt.Frame();
    const long long allocs = bench::CountAllocations([&] {
        for (int i = 0; i < 100; ++i) rt.Frame();
    });
    for (auto _ : state) rt.Frame();
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / 100.0;
    state.counters["target_us"] = 200;
}
BENCHMARK(BM_FrameWith10000WaitingRoutines)->Unit(benchmark::kMicrosecond);

// Writes a scene of 1000 blocks with 4 children each, 1000 x (1 + 4) = 5000 objects, and times
// only its loading.
void BM_LoadSceneOf5000Objects(benchmark::State& state) {
    const auto content = TempFolder("content");
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the runtime reads it.
        std::ofstream(content / "build.json") << R"({"scenes": ["Big"]})";
        std::filesystem::create_directories(content / "scenes");
        nlohmann::json objects = nlohmann::json::array();
        // A fixed seed places the blocks alike in every run, which keeps timings comparable.
        std::mt19937 rng(1);
        for (int i = 0; i < 1000; ++i) {
            nlohmann::json block = {{"name", "Block" + std::to_string(i)},
                                    {"position", {rng() % 500, 0, rng() % 500}},
                                    {"components", {{{"type", "Spinner"}, {"ticks", i}}}}};
            for (int c = 0; c < 4; ++c)
                block["children"].push_back({{"name", "Part" + std::to_string(c)},
                                             {"position", {0, c, 0}},
                                             {"rotation", {0, c * 90, 0}},
                                             {"components", {{{"type", "Spinner"}}}}});
            objects.push_back(block);
        }
        std::ofstream(content / "scenes/Big.json") << nlohmann::json{{"objects", objects}}.dump();
    }
    Runtime rt(BenchOptions(content));
    std::string error;
    // Has to come before LoadNow, which picks the scene by its index in the build order.
    rt.GetSceneManager().ReadBuildOrder(error);
    for (auto _ : state) {
        if (!rt.GetSceneManager().LoadNow(0, error)) state.SkipWithError(error.c_str());
    }
    // Counted in the active scene after the last load, as a check on the size that was timed.
    state.counters["objects"] = static_cast<double>(rt.GetActiveScene().ObjectCount());
}
BENCHMARK(BM_LoadSceneOf5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
