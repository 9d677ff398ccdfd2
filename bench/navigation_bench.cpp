// Navigation costs on a 500 x 500 unit city of 2,000 buildings: the parallel bake, a nearest-point
// query, a long path and one crowd update of 200 agents, each beside the same work done with
// Detour alone so the runtime's overhead shows; and the bake of the shipped Game scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationInternals.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {

constexpr float kCitySize = 500;
constexpr int kColumns = 50;
constexpr int kRows = 40;  // 2,000 buildings
constexpr int kAgents = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;
// Crowd benchmarks run a fixed number of frames (5 s), too few for any agent to arrive.
constexpr int kCrowdFrames = 300;
// Routes: wandering as the game's enemies do (a point within 75 units), or across the city.
constexpr float kRouteLengths[2][2] = {{25, 75}, {150, 1000}};

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-navigation";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    return o;
}

void AddBox(const glm::vec3& center, const glm::vec3& size) {
    GameObject& go = GameObject::Create("Box");
    go.GetTransform().SetPosition(center);
    go.AddComponent<NavMeshSource>().size = size;
}

/// Ground plane and a grid of buildings of random footprint and height, streets between them.
void BuildCity() {
    AddBox({0, -0.5f, 0}, {kCitySize, 1, kCitySize});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> share(0.45f, 0.8f), height(4, 60);
    const float w = kCitySize / kColumns, d = kCitySize / kRows;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const float h = height(rng);
            AddBox({-kCitySize / 2 + w * (static_cast<float>(c) + 0.5f), h / 2,
                    -kCitySize / 2 + d * (static_cast<float>(r) + 0.5f)},
                   {w * share(rng), h, d * share(rng)});
        }
}

/// A street point of the city: on the mesh, between two buildings.
glm::vec3 StreetPoint(int column, int row) {
    return {-kCitySize / 2 + kCitySize / kColumns * static_cast<float>(column), 0,
            -kCitySize / 2 + kCitySize / kRows * static_cast<float>(row)};
}

/// A runtime with the city baked (one runtime at a time, so each benchmark has its own).
struct City {
    City() : runtime(BenchOptions()) {
        BuildCity();
        NavigationWorld::Get().Bake();
    }
    Runtime runtime;
};

void BM_BakeCity(benchmark::State& state) {
    Runtime rt(BenchOptions());
    BuildCity();
    NavigationWorld& nav = NavigationWorld::Get();
    NavigationSettings settings = nav.GetSettings();
    settings.bakeThreads = static_cast<int>(state.range(0));
    nav.SetSettings(settings);
    for (auto _ : state) {
        if (!nav.Bake()) state.SkipWithError("nothing baked");
    }
    state.counters["tiles"] = nav.GetTileCount();
    state.counters["polygons"] = nav.GetPolygonCount();
    state.counters["threads"] = settings.bakeThreads;
    state.counters["target_ms"] = 300;
}
// 0 = every core; 1 = the solo bake for comparison.
BENCHMARK(BM_BakeCity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The navmesh of the Game scene as it ships, baked again and again once the scene has loaded.
void BM_BakeGameScene(benchmark::State& state) {
    Runtime rt(BenchOptions());
    SceneManager& sm = rt.GetSceneManager();
    std::string error;
    if (!sm.ReadBuildOrder(error) || !sm.LoadNow(sm.BuildIndexOf("Game"), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    NavigationWorld& nav = NavigationWorld::Get();
    for (auto _ : state) {
        if (!nav.Bake()) state.SkipWithError("nothing baked");
    }
    state.counters["tiles"] = nav.GetTileCount();
    state.counters["polygons"] = nav.GetPolygonCount();
}
BENCHMARK(BM_BakeGameScene)->Unit(benchmark::kMillisecond)->Iterations(20);

std::vector<glm::vec3> QueryPoints(int count) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-kCitySize / 2 + 5, kCitySize / 2 - 5), up(0, 1.5f);
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(across(rng), up(rng), across(rng));
    return points;
}

void BM_SamplePosition(benchmark::State& state) {
    City city;
    const std::vector<glm::vec3> points = QueryPoints(1024);
    const float radius = static_cast<float>(state.range(0));
    size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        NavMeshHit hit;
        found += NavMesh::SamplePosition(points[i++ & 1023], radius, NavMesh::kAllAreas, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["reference_us"] = 0.9;
}
BENCHMARK(BM_SamplePosition)->Arg(2)->Arg(75)->Unit(benchmark::kMicrosecond);

/// The same nearest-point query with Detour alone.
void BM_SamplePositionDetourAlone(benchmark::State& state) {
    City city;
    const dtNavMesh* mesh = DetourNavMesh(NavigationWorld::Get());
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(),
                                                                     dtFreeNavMeshQuery);
    query->init(mesh, 8192);
    dtQueryFilter filter;
    const std::vector<glm::vec3> points = QueryPoints(1024);
    const float r = static_cast<float>(state.range(0));
    const float extents[3] = {r, r, r};
    size_t i = 0;
    for (auto _ : state) {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&points[i++ & 1023].x, extents, &filter, &ref, nearest);
        benchmark::DoNotOptimize(ref);
    }
}
BENCHMARK(BM_SamplePositionDetourAlone)->Arg(2)->Arg(75)->Unit(benchmark::kMicrosecond);

void BM_CalculatePath200(benchmark::State& state) {
    City city;
    // 200 units across the city along and between the streets.
    const glm::vec3 from = StreetPoint(10, 10), to = StreetPoint(26, 22);
    NavMeshPath path;
    for (auto _ : state) {
        NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["straight_units"] = glm::distance(from, to);
    state.counters["path_units"] = path.GetLength();
    state.counters["complete"] = path.status == NavMeshPathStatus::PathComplete;
}
BENCHMARK(BM_CalculatePath200)->Unit(benchmark::kMicrosecond);

/// The same path with Detour alone: both ends, the polygon path and its corners.
void BM_CalculatePath200DetourAlone(benchmark::State& state) {
    City city;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(),
                                                                     dtFreeNavMeshQuery);
    query->init(DetourNavMesh(NavigationWorld::Get()), 8192);
    dtQueryFilter filter;
    const glm::vec3 from = StreetPoint(10, 10), to = StreetPoint(26, 22);
    const float extents[3] = {1, 2, 1};
    std::vector<dtPolyRef> polys(4096), cornerRefs(512);
    std::vector<float> corners(512 * 3);
    std::vector<unsigned char> flags(512);
    for (auto _ : state) {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        query->findNearestPoly(&from.x, extents, &filter, &startRef, start);
        query->findNearestPoly(&to.x, extents, &filter, &endRef, end);
        int count = 0, cornerCount = 0;
        query->findPath(startRef, endRef, start, end, &filter, polys.data(), &count, 4096);
        query->findStraightPath(start, end, polys.data(), count, corners.data(), flags.data(),
                                cornerRefs.data(), &cornerCount, 512);
        benchmark::DoNotOptimize(cornerCount);
    }
}
BENCHMARK(BM_CalculatePath200DetourAlone)->Unit(benchmark::kMicrosecond);

/// Agents spread over the streets, each with a destination far enough to walk all benchmark long.
std::vector<std::pair<glm::vec3, glm::vec3>> AgentRoutes(int kind) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> column(2, kColumns - 2), row(2, kRows - 2);
    std::vector<std::pair<glm::vec3, glm::vec3>> routes;
    while (routes.size() < kAgents) {
        NavMeshHit start, end;
        if (!NavMesh::SamplePosition(StreetPoint(column(rng), row(rng)), 3, NavMesh::kAllAreas, start))
            continue;
        if (!NavMesh::SamplePosition(StreetPoint(column(rng), row(rng)), 3, NavMesh::kAllAreas, end))
            continue;
        const float length = glm::distance(start.position, end.position);
        if (length < kRouteLengths[kind][0] || length > kRouteLengths[kind][1]) continue;
        routes.emplace_back(start.position, end.position);
    }
    return routes;
}

/// 200 agents walking, with the avoidance quality and the kind of route of the benchmark's arguments.
struct Crowd {
    explicit Crowd(const benchmark::State& state) {
        const auto avoidance = static_cast<NavAvoidance>(state.range(0));
        for (const auto& [start, end] : AgentRoutes(static_cast<int>(state.range(1)))) {
            GameObject& go = GameObject::Create("Agent");
            go.GetTransform().SetPosition(start);
            NavMeshAgent& agent = go.AddComponent<NavMeshAgent>();
            agent.obstacleAvoidance = avoidance;
            agent.SetDestination(end);
            agents.push_back(&agent);
        }
        for (int i = 0; i < kWarmUpFrames; ++i)
            NavigationWorld::Get().AfterUpdate(kFrame);
    }
    [[nodiscard]] int Walking() const {
        int walking = 0;
        for (NavMeshAgent* agent : agents)
            walking += glm::length(agent->GetVelocity()) > 0.5f;
        return walking;
    }
    City city;
    std::vector<NavMeshAgent*> agents;
};

void BM_CrowdUpdate200(benchmark::State& state) {
    Crowd crowd(state);
    NavigationWorld& nav = NavigationWorld::Get();
    const long long allocs = bench::CountAllocations([&] {
        for (int i = 0; i < 60; ++i)
            nav.AfterUpdate(kFrame);
    });
    for (auto _ : state)
        nav.AfterUpdate(kFrame);
    state.counters["agents"] = nav.GetCrowdAgentCount();
    state.counters["walking"] = crowd.Walking();
    state.counters["allocs_per_update"] = static_cast<double>(allocs) / 60.0;
    state.counters["target_us"] = 500;
}

/// The same frames of the same crowd, stepped by DetourCrowd alone (no parameter or transform
/// syncing): the difference to BM_CrowdUpdate200 is the runtime's overhead.
void BM_CrowdUpdate200DetourAlone(benchmark::State& state) {
    Crowd crowd(state);
    dtCrowd* detour = DetourCrowd(NavigationWorld::Get());
    for (int i = 0; i < 60; ++i)
        detour->update(kFrame, nullptr);  // as many frames as the other's count
    for (auto _ : state)
        detour->update(kFrame, nullptr);
    state.counters["walking"] = crowd.Walking();
}

// Arguments: avoidance (0 none, 1 low = the default, 2 medium, 3 good, 4 high), route (0 wander, 1 across).
BENCHMARK(BM_CrowdUpdate200)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kCrowdFrames);
BENCHMARK(BM_CrowdUpdate200DetourAlone)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kCrowdFrames);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
