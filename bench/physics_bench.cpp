// Physics costs: rays into a city of static boxes, and one physics step of a busy world.
// A step benchmark prints the whole step (syncing transforms and settings in and out, collecting
// contacts; the callbacks that follow are game code and not counted), Bullet's own stepping of the
// same world in the same steps, and the ratio of the two, whose target is 1.10 at most.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Runtime.h"

namespace sky {
namespace {

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    RuntimeOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "skyhook-bench-physics";
    std::filesystem::create_directories(o.dataDir);
    return o;
}

constexpr int kBuildings = 2000;
constexpr float kCityHalf = 250;
// Most a whole step may cost, as a multiple of Bullet's stepping of the same world.
constexpr double kTargetRatio = 1.10;

/// 2,000 static boxes of 4-12 m footprint and 5-40 m height on a 500 m square, plus the ground.
void BuildCity(std::mt19937& rng) {
    GameObject::Create("Ground").AddComponent<PlaneCollider>();
    std::uniform_real_distribution<float> at(-kCityHalf, kCityHalf), side(4, 12), tall(5, 40);
    for (int i = 0; i < kBuildings; ++i) {
        GameObject& go = GameObject::Create("Building");
        const float h = tall(rng);
        go.GetTransform().SetPosition({at(rng), h * 0.5f, at(rng)});
        go.AddComponent<BoxCollider>().SetSize({side(rng), h, side(rng)});
    }
}

/// 500 balls over the city (awake), and 200 static trigger spheres.
std::vector<Rigidbody*> AddBallsAndTriggers(std::mt19937& rng, float half) {
    std::uniform_real_distribution<float> at(-half, half), up(1, 30), speed(-3, 3);
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 500; ++i) {
        GameObject& go = GameObject::Create("Ball");
        go.GetTransform().SetPosition({at(rng), up(rng), at(rng)});
        auto& rb = go.AddComponent<Rigidbody>();
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        rb.SetVelocity({speed(rng), 0, speed(rng)});
        balls.push_back(&rb);
    }
    for (int i = 0; i < 200; ++i) {
        GameObject& go = GameObject::Create("Zone");
        go.GetTransform().SetPosition({at(rng), up(rng) * 0.3f, at(rng)});
        auto& s = go.AddComponent<SphereCollider>();
        s.SetRadius(3);
        s.SetTrigger(true);
    }
    return balls;
}

void BM_RaycastIntoCity(benchmark::State& state) {
    Runtime rt(BenchOptions());
    std::mt19937 rng(7);
    BuildCity(rng);
    PhysicsWorld::Get().FixedStep(0.02f);
    // 1,000 rays of 50 m from street height in random directions, sloping slightly down.
    std::uniform_real_distribution<float> at(-kCityHalf, kCityHalf), turn(-3.14159f, 3.14159f), y(1, 20);
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        const float a = turn(rng);
        rays.push_back({{at(rng), y(rng), at(rng)}, {std::cos(a), -0.1f, std::sin(a)}});
    }
    int hits = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [origin, direction] : rays) {
            RaycastHit hit;
            hits += Physics::Raycast(origin, direction, hit, 50) ? 1 : 0;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(hits);
    const double rayCount = static_cast<double>(state.iterations()) * 1000.0;
    state.counters["us_per_ray"] = seconds * 1e6 / rayCount;
    state.counters["hit_share"] = static_cast<double>(hits) / rayCount;
    state.counters["reference_us"] = 4;
}
BENCHMARK(BM_RaycastIntoCity)->Unit(benchmark::kMicrosecond);

/// Steps the world with every ball kept awake (or, with `settle`, after the balls have come to
/// rest and Bullet has put them to sleep); reports the whole step and Bullet's part of it.
void StepWorld(benchmark::State& state, const std::vector<Rigidbody*>& balls, double targetMs, bool settle) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    for (int i = 0; i < (settle ? 500 : 50); ++i)
        physics.FixedStep(0.02f);
    double total = 0, library = 0;
    int awake = 0, contacts = 0;
    for (auto _ : state) {
        if (!settle) {
            state.PauseTiming();
            for (Rigidbody* rb : balls)
                rb->WakeUp();
            state.ResumeTiming();
        }
        physics.FixedStep(0.02f);
        total += physics.GetStats().stepMicros;
        library += physics.GetStats().libraryMicros;
        awake = physics.GetStats().awakeBodies;
        contacts = physics.GetStats().contacts;
    }
    const double n = static_cast<double>(state.iterations());
    const double ratio = library > 0 ? total / library : 0.0;
    state.counters["step_ms"] = total / n / 1000.0;
    state.counters["bullet_ms"] = library / n / 1000.0;
    state.counters["ratio_to_bullet"] = ratio;
    state.counters["target_ratio"] = kTargetRatio;
    state.SetLabel(fmt::format("step {:.3f}x Bullet alone (target {:.2f}x)", ratio, kTargetRatio));
    state.counters["awake"] = awake;
    state.counters["contacts"] = contacts;
    state.counters["target_ms"] = targetMs;
}

void BM_StepCityWith500BallsAnd200Triggers(benchmark::State& state) {
    Runtime rt(BenchOptions());
    std::mt19937 rng(11);
    BuildCity(rng);
    const std::vector<Rigidbody*> balls = AddBallsAndTriggers(rng, kCityHalf);
    StepWorld(state, balls, 1.45 * 1.1, false);
}
BENCHMARK(BM_StepCityWith500BallsAnd200Triggers)->Unit(benchmark::kMillisecond);

void BM_Step500BodiesAnd200Triggers(benchmark::State& state) {
    Runtime rt(BenchOptions());
    std::mt19937 rng(13);
    GameObject::Create("Ground").AddComponent<PlaneCollider>();
    const std::vector<Rigidbody*> balls = AddBallsAndTriggers(rng, 60);
    StepWorld(state, balls, 1.0, false);
}
BENCHMARK(BM_Step500BodiesAnd200Triggers)->Unit(benchmark::kMillisecond);

void BM_Step500SettledBodiesAnd200Triggers(benchmark::State& state) {
    Runtime rt(BenchOptions());
    std::mt19937 rng(13);
    GameObject::Create("Ground").AddComponent<PlaneCollider>();
    const std::vector<Rigidbody*> balls = AddBallsAndTriggers(rng, 60);
    StepWorld(state, balls, 1.0, true);
}
BENCHMARK(BM_Step500SettledBodiesAnd200Triggers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
