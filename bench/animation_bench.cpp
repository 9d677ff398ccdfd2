// The figures' animation cost: the animation module's update alone (clip states, transitions, the
// bones posed, the IK pass) for 300 pedestrians of the shipped template walking (with no camera,
// all posed every frame; then in a row seen from a camera at one end, the far ones posed less
// often), and for the hero running (his walk and run blended), timed per figure.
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
#include "engine/render/Camera.h"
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
    state.counters["us_per_figure"] =
        seconds * 1e6 / static_cast<double>(updates * static_cast<int64_t>(figures));
    state.counters["animators"] = static_cast<double>(animation.GetAnimatorCount());
}

/// 300 walking pedestrians 2 units apart along +X; seen from a camera at the near end if `seen`.
void PedestriansWalking(benchmark::State& state, bool seen) {
    Runtime rt(BenchOptions());
    if (seen) {
        GameObject& eye = GameObject::Create("Eye");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        eye.GetTransform().SetPositionAndRotation({-5, 2, -5},
                                                  glm::angleAxis(glm::radians(60.f), glm::vec3(0, 1, 0)));
    }
    Template* pedestrian = rt.GetAssets().Load<Template>("Pedestrian");
    std::vector<Animator*> walkers;
    for (int i = 0; i < kPedestrians; ++i)
        if (GameObject* go =
                pedestrian ? pedestrian->Instantiate({i * 2.f, 0, 0}, glm::quat(1, 0, 0, 0)) : nullptr)
            walkers.push_back(go->GetComponent<Animator>());
    if (walkers.size() != kPedestrians || !walkers.front()) {
        state.SkipWithError("the pedestrian template did not load");
        return;
    }
    rt.Frame();  // each picks its look and how often it is posed
    for (Animator* a : walkers) {
        a->SetBool("Walk", true);
        a->SetBool("Idle", false);
    }
    for (int i = 0; i < 60; ++i)
        AnimationSystem::Get().Animate(kFrame);  // into the walk
    TimeAnimation(state, walkers.size());
    int everyFrame = 0;
    for (const Animator* a : walkers)
        everyFrame += a->poseInterval <= 1;
    state.counters["posed_every_frame"] = everyFrame;
}

void BM_PedestriansWalking(benchmark::State& state) {
    PedestriansWalking(state, false);
}
BENCHMARK(BM_PedestriansWalking)->Unit(benchmark::kMicrosecond);

void BM_PedestriansWalkingSeenFromTheStreet(benchmark::State& state) {
    PedestriansWalking(state, true);
}
BENCHMARK(BM_PedestriansWalkingSeenFromTheStreet)->Unit(benchmark::kMicrosecond);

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
    for (int i = 0; i < 60; ++i)
        AnimationSystem::Get().Animate(kFrame);
    TimeAnimation(state, 1);
}
BENCHMARK(BM_HeroRunning)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
