// The figures' animation cost: the animation module's update alone (clip states, transitions, the
// bones posed, the IK pass) for 300 pedestrians of the shipped template walking, and for the hero
// running (his walk and run blended), timed per figure.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"

namespace sky {
namespace {

constexpr int kPedestrians = 300;
constexpr float kFrame = 1.f / 60;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-animation";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    o.seed = 7;
    return o;
}

/// Times the animation module over the benchmark's iterations; reports microseconds per figure.
void TimeAnimation(benchmark::State& state, size_t figures) {
    AnimationSystem& animation = AnimationSystem::Get();
    double seconds = 0;
    int64_t updates = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        animation.Animate(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++updates;
    }
    state.counters["figures"] = static_cast<double>(figures);
    state.counters["us_per_figure"] = seconds * 1e6 / static_cast<double>(updates * static_cast<int64_t>(figures));
    state.counters["animators"] = static_cast<double>(animation.GetAnimatorCount());
}

void BM_PedestriansWalking(benchmark::State& state) {
    Runtime rt(BenchOptions());
    Template* pedestrian = rt.GetAssets().Load<Template>("Pedestrian");
    std::vector<Animator*> walkers;
    for (int i = 0; i < kPedestrians; ++i)
        if (GameObject* go = pedestrian ? pedestrian->Instantiate({i * 2.f, 0, 0}, glm::quat(1, 0, 0, 0)) : nullptr)
            walkers.push_back(go->GetComponent<Animator>());
    if (walkers.size() != kPedestrians || !walkers.front()) {
        state.SkipWithError("the pedestrian template did not load");
        return;
    }
    rt.Frame();  // each picks its look
    for (Animator* a : walkers) {
        a->SetBool("Walk", true);
        a->SetBool("Idle", false);
    }
    for (int i = 0; i < 60; ++i) AnimationSystem::Get().Animate(kFrame);  // into the walk
    TimeAnimation(state, walkers.size());
}
BENCHMARK(BM_PedestriansWalking)->Unit(benchmark::kMicrosecond);

void BM_HeroRunning(benchmark::State& state) {
    Runtime rt(BenchOptions());
    Template* hero = rt.GetAssets().Load<Template>("Hero");
    GameObject* go = hero ? hero->Instantiate({0, 0, 0}, glm::quat(1, 0, 0, 0)) : nullptr;
    Animator* animator = go ? go->GetComponent<Animator>() : nullptr;
    if (!animator) {
        state.SkipWithError("the hero template did not load");
        return;
    }
    rt.Frame();
    // Between the walk and the run, so both clips are sampled and mixed.
    animator->SetFloat("InputMagnitude", 0.75f);
    for (int i = 0; i < 60; ++i) AnimationSystem::Get().Animate(kFrame);
    TimeAnimation(state, 1);
}
BENCHMARK(BM_HeroRunning)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
