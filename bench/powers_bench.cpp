// The hero's powers in whole headless frames: three long-lived effects (a fire bird whose glow
// pulses, a tornado drifting on its body, a landing burst dissolving) and three attack buttons
// cooling down, among 50 enemies chasing the hero on an open navmesh. The powers' cost is the
// difference between that arena and the same arena without the effects and cooldowns, in frame
// time (median of many frames) and in heap allocations per frame once under way.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "game/characters/AICharacterController.h"
#include "game/core/TimeToLive.h"
#include "game/powers/AttackCooldown.h"
#include "kits/character/HealthController.h"

namespace sky {
namespace {

constexpr int kEnemies = 50;
constexpr int kWarmUpFrames = 300;
constexpr int kMeasuredFrames = 2000;
// Effects and cooldowns that outlast the run.
constexpr float kForever = 1e6f;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-powers";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    o.seed = 17;
    return o;
}

/// A 200 x 200 open ground with the hero at its centre and 50 enemies chasing him (without
/// firing, so the arena stays the same from frame to frame); with `powers`, the three effects far
/// off to one side and three cooldown overlays filling.
struct Arena {
    explicit Arena(bool powers) : runtime(BenchOptions()) {
        Assets& assets = runtime.GetAssets();
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
        ground.AddComponent<NavMeshSource>().size = {200, 1, 200};
        NavigationWorld::Get().Bake();
        GameObject* hero = assets.Load<Template>("Hero")->Instantiate({0, 0.05f, 0}, glm::quat(1, 0, 0, 0));
        health = hero->GetComponent<character::HealthController>();
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> angle(0, 6.2831853f), radius(15, 45);
        Template& robot = *assets.Load<Template>("EnemyRobot");
        std::vector<game::AICharacterController*> enemies;
        while (static_cast<int>(enemies.size()) < kEnemies) {
            const float a = angle(rng), r = radius(rng);
            NavMeshHit hit;
            if (!NavMesh::SamplePosition({std::sin(a) * r, 0, std::cos(a) * r}, 4, NavMesh::kAllAreas, hit)) continue;
            if (GameObject* go = robot.Instantiate(hit.position, glm::quat(1, 0, 0, 0))) {
                auto* ai = go->GetComponent<game::AICharacterController>();
                ai->moveFreely = false;
                ai->AttackDistance = 0;
                enemies.push_back(ai);
            }
        }
        if (powers) {
            for (const char* effect : {"FireBird", "TornadoEffect", "LandingBurst"}) {
                GameObject* go = assets.Load<Template>(effect)->Instantiate({0, 1, -80}, glm::quat(1, 0, 0, 0));
                if (auto* life = go ? go->GetComponent<game::TimeToLive>() : nullptr) life->LifeTime = kForever;
            }
            for (int i = 0; i < 3; ++i) {
                GameObject& button = GameObject::Create("Button");
                GameObject& overlay = GameObject::Create("Cooldown");
                auto& image = overlay.AddComponent<Image>();
                image.imageType = ImageType::Filled;
                image.SetFillAmount(0);
                auto& cooldown = overlay.AddComponent<game::AttackCooldown>();
                cooldown.cooldownTime = kForever;
                cooldown.btnAtk = &button;
                button.SetActive(false);
            }
        }
        runtime.Frame();
        for (game::AICharacterController* ai : enemies)
            ai->PassTransform(&hero->GetTransform());
    }

    /// Frame times in microseconds, the hero healed before each frame (outside the clock).
    std::vector<double> Time(int frames) {
        std::vector<double> us;
        us.reserve(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            health->ResetHealth();
            const auto t0 = std::chrono::steady_clock::now();
            runtime.Frame();
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(us.begin(), us.end());
        return us;
    }
    double AllocationsPerFrame(int frames) {
        const long long n = bench::CountAllocations([&] {
            for (int i = 0; i < frames; ++i) {
                health->ResetHealth();
                runtime.Frame();
            }
        });
        return static_cast<double>(n) / frames;
    }

    Runtime runtime;
    character::HealthController* health = nullptr;
};

struct Figures {
    double medianUs = 0;
    double allocationsPerFrame = 0;
};

Figures Measure(bool powers) {
    Arena arena(powers);
    arena.Time(kWarmUpFrames);
    Figures f;
    const std::vector<double> us = arena.Time(kMeasuredFrames);
    f.medianUs = us[us.size() / 2];
    f.allocationsPerFrame = arena.AllocationsPerFrame(kMeasuredFrames);
    return f;
}

void BM_PowersAmongChasingEnemies(benchmark::State& state) {
    Figures with, without;
    for (auto _ : state) {
        without = Measure(false);
        with = Measure(true);
    }
    state.counters["frame_us"] = with.medianUs;
    state.counters["baseline_frame_us"] = without.medianUs;
    state.counters["powers_us_per_frame"] = with.medianUs - without.medianUs;
    state.counters["target_us"] = 50;
    state.counters["frame_allocations"] = with.allocationsPerFrame;
    state.counters["baseline_allocations"] = without.allocationsPerFrame;
    state.counters["powers_allocations_per_frame"] = with.allocationsPerFrame - without.allocationsPerFrame;
    state.counters["allocation_target"] = 0;
}
BENCHMARK(BM_PowersAmongChasingEnemies)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
