// Enemy costs in whole headless frames (game, kits, physics, navigation, animation, audio
// bookkeeping): the shipped Game scene with its street enemies chasing the hero; a stress city of
// 200 enemies (half of them chasing and firing), 300 pedestrians and 150 driving cars; and the heap
// allocations of frames in the steady state of the enemy update. Everything runs on the shipped
// content, its layer table included (the enemies' detector spheres touch only the Player layer).
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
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
#include "engine/scene/SceneManager.h"
#include "game/characters/AICharacterController.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalValue.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionManager.h"
#include "kits/character/HealthController.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/RoadPath.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky {
namespace {

constexpr int kWarmUpFrames = 180;
constexpr int kMeasuredFrames = 600;
// Allocations are counted once the projectile pool has reached its size: it grows whenever more
// projectiles than ever before are in flight at once, which with 100 shooters stops within about
// 30 s of fire (after 10 s it still meets a new peak every couple of seconds).
constexpr int kSteadyStateFrames = 1800;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-enemies";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    o.seed = 11;
    return o;
}

std::vector<game::AICharacterController*> Enemies() {
    return GameObject::FindObjectsOfType<game::AICharacterController>();
}

/// Runs frames, the hero healed before each one (outside the clock) so the volleys keep coming;
/// the frame times in milliseconds.
std::vector<double> TimeFrames(Runtime& rt, character::HealthController* hero, int frames) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        if (hero) hero->ResetHealth();
        const auto t0 = std::chrono::steady_clock::now();
        rt.Frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
}

/// Heap allocations per frame over `frames` frames.
double AllocationsPerFrame(Runtime& rt, character::HealthController* hero, int frames) {
    const long long n = bench::CountAllocations([&] {
        for (int i = 0; i < frames; ++i) {
            if (hero) hero->ResetHealth();
            rt.Frame();
        }
    });
    return static_cast<double>(n) / frames;
}

void Report(benchmark::State& state, std::vector<double> ms, double target) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms)
        sum += m;
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["target_ms"] = target;
    state.counters["within_target"] = median < target ? 1 : 0;
}

void CountStates(benchmark::State& state) {
    int enemies = 0, chasing = 0, attacking = 0;
    for (const game::AICharacterController* ai : Enemies()) {
        ++enemies;
        chasing += ai->state == 3;
        attacking += ai->isAttacking;
    }
    state.counters["enemies"] = enemies;
    state.counters["chasing"] = chasing;
    state.counters["attacking"] = attacking;
}

/// The Game scene as it ships, loaded by build order, with the Street Sweep kill mission accepted
/// (its gang in the street) and past its cutscene, street spawning switched back on so the traffic
/// creator's game step adds street enemies up to maxEnemy, and every enemy sent after the hero.
void BM_GameSceneMissionWithEnemiesChasing(benchmark::State& state) {
    Runtime rt(BenchOptions());
    game::GlobalValue::SetCurrentMission(1);  // the first kill mission of the story
    std::string error;
    SceneManager& sm = rt.GetSceneManager();
    if (!sm.ReadBuildOrder(error) || !sm.LoadNow(sm.BuildIndexOf("Game"), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rt.Frame();
    GameObject* hero = GameObject::FindWithTag("Player");
    const vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance();
    game::MissionManager* missions = game::MissionManager::Ins.Get();
    if (!hero || !traffic || !missions) {
        state.SkipWithError("the Game scene has no hero, traffic manager or mission manager");
        return;
    }
    for (int i = 0; i < 1200 && !missions->phonePopUp->IsActiveSelf(); ++i)
        rt.Frame();
    missions->AcceptCall();
    missions->AcceptMission();
    const game::Mission* mission = missions->GetActiveMission().mission.Get();
    if (!mission || mission->missionGoal.goalType != game::GoalType::Kill) {
        state.SkipWithError("the accepted mission is not a kill mission");
        return;
    }
    for (int i = 0; i < 400; ++i)  // the cutscene
        rt.Frame();
    game::GameManager::enemySpawning = true;
    auto* health = hero->GetComponent<character::HealthController>();
    for (int i = 0; i < 900 && traffic->currentEnemies < traffic->maxEnemy; ++i)
        rt.Frame();
    rt.Frame();  // the last one created has started
    for (game::AICharacterController* ai : Enemies())
        ai->PassTransform(&hero->GetTransform());
    std::vector<double> ms;
    for (auto _ : state) {
        TimeFrames(rt, health, kWarmUpFrames);
        ms = TimeFrames(rt, health, kMeasuredFrames);
    }
    state.counters["street_enemies"] = traffic->currentEnemies;
    state.counters["mission_active"] = mission->isActive ? 1 : 0;
    CountStates(state);
    Report(state, std::move(ms), 1.0);
}
BENCHMARK(BM_GameSceneMissionWithEnemiesChasing)->Iterations(1)->Unit(benchmark::kMillisecond);

/// What the stress city is made of.
struct CityMix {
    bool fire = true;
    bool cars = true;
    bool pedestrians = true;
    bool enemies = true;
};

/// A 480 x 480 city: 64 blocks of 30 x 30 with 30-unit streets, three square road loops, a hero
/// at the centre, and the crowds placed on it. No traffic manager: the far-traffic removers stand
/// idle, so the crowds keep their size.
struct StressCity {
    static constexpr float kHalf = 240;
    static constexpr int kEnemies = 200;
    static constexpr int kPedestrians = 300;
    static constexpr int kCars = 150;

    explicit StressCity(const CityMix& mix) : runtime(BenchOptions()) {
        Assets& assets = runtime.GetAssets();
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({2 * kHalf, 1, 2 * kHalf});
        ground.AddComponent<NavMeshSource>().size = {2 * kHalf, 1, 2 * kHalf};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                GameObject& block = GameObject::Create("Block");
                const float h = 10.f + static_cast<float>((i * 7 + j * 3) % 5) * 6.f;
                block.GetTransform().SetPosition(
                    {-210.f + 60.f * static_cast<float>(i), h / 2, -210.f + 60.f * static_cast<float>(j)});
                block.AddComponent<BoxCollider>().SetSize({30, h, 30});
                auto& source = block.AddComponent<NavMeshSource>();
                source.size = {30, h, 30};
                source.walkable = false;
            }
        NavigationWorld::Get().Bake();
        hero = assets.Load<Template>("Hero")->Instantiate({0, 0.05f, 0}, glm::quat(1, 0, 0, 0));
        health = hero->GetComponent<character::HealthController>();

        std::mt19937 rng(5);
        if (mix.cars) PlaceCars(*assets.Load<Template>("TrafficCar"));
        if (mix.pedestrians)
            for (int i = 0; i < kPedestrians; ++i)
                Place(*assets.Load<Template>("Pedestrian"), rng, 20, kHalf - 10);
        if (!mix.enemies) {
            runtime.Frame();
            return;
        }
        Template& robot = *assets.Load<Template>("EnemyRobot");
        Template& drone = *assets.Load<Template>("EnemyDrone");
        // The chasers start around the hero so they reach him and fire; the rest roam the city.
        std::vector<game::AICharacterController*> chasers;
        for (int i = 0; i < kEnemies / 2; ++i)
            chasers.push_back(
                Place(i % 2 ? drone : robot, rng, 15, 45).GetComponent<game::AICharacterController>());
        for (int i = 0; i < kEnemies / 2; ++i)
            Place(i % 2 ? drone : robot, rng, 60, kHalf - 10);
        for (game::AICharacterController* ai : chasers)
            ai->moveFreely = false;
        if (!mix.fire)
            for (game::AICharacterController* ai : Enemies())
                ai->AttackDistance = 0;
        runtime.Frame();
        for (game::AICharacterController* ai : chasers)
            ai->PassTransform(&hero->GetTransform());
    }

    /// Square road loops of half size 60, 120 and 180 along the streets, waypoints every 15
    /// units, with the cars spread evenly over the waypoints, each heading for the next one.
    void PlaceCars(Template& car) {
        std::vector<std::pair<vehicle::RoadPath*, int>> spots;
        for (const float r : {60.f, 120.f, 180.f}) {
            auto& road = GameObject::Create("Road").AddComponent<vehicle::RoadPath>();
            road.laneOffset = 2;
            const glm::vec3 corners[4] = {{r, 0, r}, {-r, 0, r}, {-r, 0, -r}, {r, 0, -r}};
            for (int side = 0; side < 4; ++side) {
                const glm::vec3 a = corners[side], b = corners[(side + 1) % 4];
                const int steps = static_cast<int>(glm::distance(a, b) / 15);
                for (int k = 0; k < steps; ++k)
                    road.points.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)));
            }
            for (int k = 0; k < road.GetWaypointCount(); ++k)
                spots.emplace_back(&road, k);
        }
        const float stride = static_cast<float>(spots.size()) / kCars;
        for (int i = 0; i < kCars; ++i) {
            auto [road, k] = spots[static_cast<size_t>(static_cast<float>(i) * stride)];
            const int next = road->GetNextIndex(k);
            const glm::vec3 at = road->GetWaypoint(k), ahead = road->GetWaypoint(next) - at;
            GameObject* go = car.Instantiate(
                at + glm::vec3(0, 0.5f, 0), glm::angleAxis(std::atan2(ahead.x, ahead.z), glm::vec3(0, 1, 0)));
            if (auto* driver = go ? go->GetComponent<vehicle::AIVehicle>() : nullptr)
                driver->SetPath(road, next);
        }
    }

    /// A copy on the mesh point nearest a random spot at a flat distance in [inner, outer].
    GameObject& Place(Template& t, std::mt19937& rng, float inner, float outer) {
        std::uniform_real_distribution<float> angle(0, 6.2831853f), radius(inner, outer);
        for (;;) {
            const float a = angle(rng), r = radius(rng);
            NavMeshHit hit;
            if (NavMesh::SamplePosition({std::sin(a) * r, 0, std::cos(a) * r}, 4, NavMesh::kAllAreas, hit))
                if (GameObject* go = t.Instantiate(hit.position, glm::quat(1, 0, 0, 0))) return *go;
        }
    }

    Runtime runtime;
    GameObject* hero = nullptr;
    character::HealthController* health = nullptr;
};

/// The stress city's frame times.
void BM_StressCity(benchmark::State& state) {
    StressCity city(CityMix{});
    std::vector<double> ms;
    for (auto _ : state) {
        TimeFrames(city.runtime, city.health, kWarmUpFrames);
        ms = TimeFrames(city.runtime, city.health, kMeasuredFrames);
    }
    CountStates(state);
    state.counters["pedestrians"] = static_cast<double>(GameObject::FindGameObjectsWithTag("Human").size());
    state.counters["cars"] = static_cast<double>(GameObject::FindGameObjectsWithTag("Vehicle").size());
    Report(state, std::move(ms), 4.0);
}
BENCHMARK(BM_StressCity)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Allocations per frame of the 200 enemies once under way (idling, walking, chasing), as the
/// difference between the city with them and the same city without them (the hero's own frame
/// allocates too). Range: 1 when the chasers fire (their projectiles come from the pool).
void BM_EnemyUpdateAllocations(benchmark::State& state) {
    CityMix mix;
    mix.cars = mix.pedestrians = false;
    mix.fire = state.range(0) == 1;
    double withEnemies = 0, without = 0;
    for (auto _ : state) {
        {
            StressCity city(mix);
            TimeFrames(city.runtime, city.health, kSteadyStateFrames);
            withEnemies = AllocationsPerFrame(city.runtime, city.health, kMeasuredFrames);
            CountStates(state);
        }
        CityMix empty = mix;
        empty.enemies = false;
        StressCity city(empty);
        TimeFrames(city.runtime, city.health, kSteadyStateFrames);
        without = AllocationsPerFrame(city.runtime, city.health, kMeasuredFrames);
    }
    state.counters["frame_allocations"] = withEnemies;
    state.counters["baseline_allocations"] = without;
    state.counters["enemy_allocations_per_frame"] = withEnemies - without;
    state.counters["fire"] = mix.fire ? 1 : 0;
    state.counters["target"] = 0;
}
BENCHMARK(BM_EnemyUpdateAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The whole stress city's frame allocations, cars and pedestrians included, for comparison.
void BM_StressCityAllocations(benchmark::State& state) {
    StressCity city(CityMix{});
    double perFrame = 0;
    for (auto _ : state) {
        TimeFrames(city.runtime, city.health, kSteadyStateFrames);
        perFrame = AllocationsPerFrame(city.runtime, city.health, kMeasuredFrames);
    }
    state.counters["frame_allocations"] = perFrame;
}
BENCHMARK(BM_StressCityAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
