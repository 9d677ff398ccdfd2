// The hero's powers in whole headless frames: three long-lived effects (a fire bird whose glow
// pulses, a tornado drifting on its body, a landing burst dissolving) and three attack buttons
// cooling down, among 50 enemies chasing the hero on an open navmesh. Printed: the powers' cost
// per frame (frames with them minus frames without, medians) and the heap allocations per frame
// once under way with them on (the hero's IK control and the enemies included).
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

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
constexpr int kBlocks = 80;
constexpr int kSettleFrames = 5;
constexpr int kBlockFrames = 40;
constexpr int kAllocationFrames = 2000;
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
/// firing, so the arena stays the same from frame to frame), the three effects far off to one side
/// and three cooldown overlays filling; the effects and overlays can be switched off together.
struct Arena {
    Arena() : runtime(BenchOptions()) {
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
            if (!NavMesh::SamplePosition({std::sin(a) * r, 0, std::cos(a) * r}, 4, NavMesh::kAllAreas, hit))
                continue;
            if (GameObject* go = robot.Instantiate(hit.position, glm::quat(1, 0, 0, 0))) {
                auto* ai = go->GetComponent<game::AICharacterController>();
                ai->moveFreely = false;
                ai->AttackDistance = 0;
                enemies.push_back(ai);
            }
        }
        for (const char* effect : {"FireBird", "TornadoEffect", "LandingBurst"}) {
            // Heading away from the enemies: a fire bird flying through them would kill them.
            GameObject* go = assets.Load<Template>(effect)->Instantiate(
                {0, 1, -60}, glm::angleAxis(3.1415927f, glm::vec3(0, 1, 0)));
            if (!go) continue;
            if (auto* life = go->GetComponent<game::TimeToLive>()) life->LifeTime = kForever;
            powers.push_back(go);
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
            powers.push_back(&overlay);
        }
        runtime.Frame();
        for (game::AICharacterController* ai : enemies)
            ai->PassTransform(&hero->GetTransform());
    }

    void SetPowers(bool on) {
        for (GameObject* go : powers)
            go->SetActive(on);
    }
    /// Frame times in microseconds, appended; the hero healed before each frame (outside the clock).
    void Time(int frames, std::vector<double>& us) {
        for (int i = 0; i < frames; ++i) {
            health->ResetHealth();
            const auto t0 = std::chrono::steady_clock::now();
            runtime.Frame();
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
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
    std::vector<GameObject*> powers;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// The powers' cost as the difference between frames with them and without, in short alternating
/// blocks of one arena, so the machine's changing load weighs on both alike.
void BM_PowersAmongChasingEnemies(benchmark::State& state) {
    std::vector<double> on, off;
    double allocations = 0;
    for (auto _ : state) {
        Arena arena;
        std::vector<double> warm;
        arena.Time(kWarmUpFrames, warm);
        for (int block = 0; block < kBlocks; ++block) {
            const bool powers = block % 2 == 0;
            arena.SetPowers(powers);
            std::vector<double> skipped;
            arena.Time(kSettleFrames, skipped);  // bodies rejoining the physics world
            arena.Time(kBlockFrames, powers ? on : off);
        }
        arena.SetPowers(true);
        std::vector<double> settle;
        arena.Time(kWarmUpFrames, settle);
        allocations = arena.AllocationsPerFrame(kAllocationFrames);
    }
    const double with = Median(on), without = Median(off);
    state.counters["frame_us"] = with;
    state.counters["frame_us_without_powers"] = without;
    state.counters["powers_us_per_frame"] = with - without;
    state.counters["target_us"] = 50;
    state.counters["frame_allocations"] = allocations;
    state.counters["allocation_target"] = 0;
}
BENCHMARK(BM_PowersAmongChasingEnemies)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
