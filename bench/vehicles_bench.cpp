// The hero driving: whole headless frames (game, kits, physics, navigation, animation, audio
// bookkeeping) of a 480 x 480 city with 150 traffic cars on three road loops and 300 pedestrians,
// while the hero, seated through the full door sequence, drives a car at speed round the inner
// loop of the city. The pilot steers through the vehicle input manager's touch controls, between
// frames and outside the clock. As in the Game scene, the traffic manager holds the hero's camera
// and the vehicle camera, and seating the hero hands the main camera to the vehicle camera chasing
// the car: the frame measured is the game's, with the pedestrians' animators posed at the rates
// their distance to that camera and its view give them, traffic far from the hero and the camera
// driven as kinematic dummies (the count is printed), and the crowd moving the pedestrians on a
// worker while animation and late update run.
// Ten cars exploding: the same drive, while the ten traffic cars nearest the hero blow up within
// one second; the slowest frame from the first blast until the wrecks and their wheels are gone,
// and the heap allocations per frame after that.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "game/core/DestroySceneObject.h"
#include "game/vehicles/DriveVehicleCharacter.h"
#include "game/vehicles/ExplodeSceneObject.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/RoadPath.h"
#include "kits/vehicle/TrafficManager.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputManager.h"

namespace sky {
namespace {

constexpr int kWarmUpFrames = 180;
constexpr int kMeasuredFrames = 600;
constexpr float kHalf = 240;
constexpr int kPedestrians = 300;
constexpr int kCars = 150;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-vehicles";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    o.seed = 13;
    return o;
}

/// Steers `car` along `road`: toward a point 12 units ahead on the lane, at speed on the straights.
struct Pilot {
    vehicle::VehicleInputManager* controls = nullptr;
    vehicle::RoadPath* road = nullptr;
    Transform* car = nullptr;
    int target = 0;

    void Steer() {
        const glm::vec3 at = car->GetPosition();
        glm::vec3 from = road->GetWaypoint(target - 1), to = road->GetWaypoint(target);
        glm::vec3 along = glm::normalize(to - from);
        float done = glm::dot(at - from, along);
        if (done > glm::distance(from, to) - 6) {
            target = road->GetNextIndex(target);
            from = to;
            to = road->GetWaypoint(target);
            along = glm::normalize(to - from);
            done = glm::dot(at - from, along);
        }
        const glm::vec3 local = car->InverseTransformPoint(from + along * (std::max(done, 0.f) + 12));
        const float angle = glm::degrees(std::atan2(local.x, local.z));
        controls->SetSteer(angle / 30);
        // Slow into the corners and the bends.
        const float speed = car->GetGameObject().GetComponent<vehicle::VehicleController>()->GetSpeed();
        const bool bend = std::abs(angle) > 20 || glm::distance(from, to) - done < 30;
        controls->SetThrottle(bend && speed > 9 ? 0 : 1);
        controls->SetBrake(bend && speed > 12 ? 0.6f : 0);
    }
};

/// Milliseconds of processor time `clock` has counted: unlike the wall clock, it leaves out the
/// time other programs on a busy machine take the cores away.
double CpuMillis(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// Frame times: by the wall clock, by the main thread's processor time, and by the processor
/// time of all threads (the main thread and the worker moving the crowd beside it).
struct FrameTimes {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> all;
};

/// Runs `frames` frames, the pilot steering before each, adding their times to `times`.
void TimeFrames(Runtime& rt, int frames, Pilot& pilot, FrameTimes& times) {
    for (int i = 0; i < frames; ++i) {
        pilot.Steer();
        const double c0 = CpuMillis(CLOCK_THREAD_CPUTIME_ID);
        const double a0 = CpuMillis(CLOCK_PROCESS_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        rt.Frame();
        times.wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        times.all.push_back(CpuMillis(CLOCK_PROCESS_CPUTIME_ID) - a0);
        times.cpu.push_back(CpuMillis(CLOCK_THREAD_CPUTIME_ID) - c0);
    }
}

/// Runs `frames` frames untimed.
void RunFrames(Runtime& rt, int frames, Pilot& pilot) {
    for (int i = 0; i < frames; ++i) {
        pilot.Steer();
        rt.Frame();
    }
}

/// 64 blocks of 30 x 30 with 30-unit streets on a baked navmesh.
void BuildCity() {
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
}

/// Square road loops of half size 60, 120 and 180 with the traffic spread evenly over them.
void PlaceTraffic(Template& car) {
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
        GameObject* go = car.Instantiate(at + glm::vec3(0, 0.5f, 0),
                                         glm::angleAxis(std::atan2(ahead.x, ahead.z), glm::vec3(0, 1, 0)));
        if (auto* driver = go ? go->GetComponent<vehicle::AIVehicle>() : nullptr) driver->SetPath(road, next);
    }
}

void PlacePedestrians(Template& pedestrian) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(0, 6.2831853f), radius(20, kHalf - 10);
    for (int placed = 0; placed < kPedestrians;) {
        const float a = angle(rng), r = radius(rng);
        NavMeshHit hit;
        if (NavMesh::SamplePosition({std::sin(a) * r, 0, std::cos(a) * r}, 4, NavMesh::kAllAreas, hit))
            placed += pedestrian.Instantiate(hit.position, glm::quat(1, 0, 0, 0)) != nullptr;
    }
}

/// The hero's camera and the vehicle camera, set up as the Game scene has them, in the traffic
/// manager the hero's seating switches them through.
void PlaceCameras(GameObject& hero) {
    GameObject& heroCamera = GameObject::Create("HeroCamera");
    heroCamera.SetTag("MainCamera");
    heroCamera.GetTransform().SetPosition(hero.GetTransform().GetPosition() + glm::vec3(0, 3, -6));
    heroCamera.AddComponent<Camera>().fieldOfView = 60;
    auto& follow = heroCamera.AddComponent<character::ThirdPersonCamera>();
    follow.target = &hero.GetTransform();
    follow.distance = 5;
    GameObject& vehicleCamera = GameObject::Create("VehicleCamera");
    vehicleCamera.SetTag("MainCamera");
    vehicleCamera.SetActive(false);
    vehicleCamera.AddComponent<Camera>().fieldOfView = 65;
    vehicleCamera.AddComponent<vehicle::VehicleCamera>();
    auto& traffic = GameObject::Create("Traffic").AddComponent<vehicle::TrafficManager>();
    traffic.player = &hero.GetTransform();
    traffic.heroCamera = &heroCamera;
    traffic.vehicleCamera = &vehicleCamera;
    // The whole city stays peopled: the game clears traffic far off and unseen, the benchmark
    // times all 150 cars and 300 pedestrians.
    for (const char* tag : {"Vehicle", "Human"})
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag))
            if (auto* clear = go->GetComponentInChildren<game::DestroySceneObject>()) clear->clearDistance = 1e6f;
}

/// The city with its traffic and pedestrians, and the hero seated in a car on the inner loop.
struct DrivingCity {
    Runtime rt{BenchOptions()};
    vehicle::RoadPath* route = nullptr;
    vehicle::VehicleInputManager* controls = nullptr;
    GameObject* car = nullptr;

    /// Builds it all and seats the hero; false (with the reason given to `state`) when that fails.
    bool SetUp(benchmark::State& state) {
        Assets& assets = rt.GetAssets();
        BuildCity();
        PlaceTraffic(*assets.Load<Template>("TrafficCar"));
        PlacePedestrians(*assets.Load<Template>("Pedestrian"));
        // The hero's car on the inner loop's inner lane, the traffic on its outer one.
        route = &GameObject::Create("Route").AddComponent<vehicle::RoadPath>();
        route->points = {{60, 0, 60}, {-60, 0, 60}, {-60, 0, -60}, {60, 0, -60}};
        route->laneOffset = -3;
        const glm::vec3 from = route->GetWaypoint(0) + glm::vec3(0, 0.5f, -30);
        car = assets.Load<Template>("TrafficCar")->Instantiate(from, glm::quat(1, 0, 0, 0));
        GameObject* hero =
            assets.Load<Template>("Hero")->Instantiate(from + glm::vec3(-3, 0, 0), glm::quat(1, 0, 0, 0));
        controls = &GameObject::Create("Controls").AddComponent<vehicle::VehicleInputManager>();
        controls->controlMode = vehicle::ControlMode::Touch;
        controls->GetIn();
        auto* drive = hero ? hero->GetComponent<game::DriveVehicleCharacter>() : nullptr;
        if (!car || !drive) {
            state.SkipWithError("the hero or the traffic car template did not load");
            return false;
        }
        PlaceCameras(*hero);
        rt.Frame();
        drive->SetPlayerVehicle(car);
        for (int i = 0; i < 60 * 10 && drive->playerCarStatus != game::vPlayerCarStatus::Sit; ++i)
            rt.Frame();
        if (drive->playerCarStatus != game::vPlayerCarStatus::Sit) {
            state.SkipWithError("the hero did not get into the car");
            return false;
        }
        rt.Frame();  // the first seated frame hands the main camera to the vehicle camera
        const Camera* main = Camera::GetMain();
        if (!main || !main->GetGameObject().GetComponent<vehicle::VehicleCamera>()) {
            state.SkipWithError("the vehicle camera did not take over as the main camera");
            return false;
        }
        return true;
    }
    /// The pilot of the hero's car, from the last corner to the first.
    [[nodiscard]] Pilot MakePilot() { return Pilot{controls, route, &car->GetTransform(), 0}; }
};

/// Median, 95th percentile and slowest of the frame times, as counters: by the wall clock (the
/// frame's length, the target's figure on a quiet machine), by the main thread's processor time
/// ("cpu_", the figure to read on a machine that other work shares) and by all threads' ("all_",
/// the work done, beside the main thread too).
void ReportFrames(benchmark::State& state, FrameTimes times) {
    for (auto* list : {&times.wall, &times.cpu, &times.all}) {
        std::vector<double>& ms = *list;
        std::sort(ms.begin(), ms.end());
        const std::string prefix = list == &times.cpu ? "cpu_" : list == &times.all ? "all_" : "";
        state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
        state.counters[prefix + "p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters[prefix + "max_ms"] = ms.back();
    }
}

void BM_HeroDrivingThroughTheCity(benchmark::State& state) {
    DrivingCity city;
    if (!city.SetUp(state)) return;
    GameObject* car = city.car;
    Runtime& rt = city.rt;
    Pilot pilot = city.MakePilot();
    FrameTimes times;
    double driven = 0;
    float top = 0;
    int slow = 0;
    double dummies = 0;
    std::vector<const vehicle::AIVehicle*> traffic;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Vehicle"))
        if (const auto* driver = go->GetComponent<vehicle::AIVehicle>()) traffic.push_back(driver);
    for (auto _ : state) {
        RunFrames(rt, kWarmUpFrames, pilot);
        glm::vec3 last = car->GetTransform().GetPosition();
        times.wall.reserve(kMeasuredFrames);
        times.cpu.reserve(kMeasuredFrames);
        times.all.reserve(kMeasuredFrames);
        for (int i = 0; i < kMeasuredFrames; ++i) {
            TimeFrames(rt, 1, pilot, times);
            driven += glm::distance(car->GetTransform().GetPosition(), last);
            last = car->GetTransform().GetPosition();
            const float speed = car->GetComponent<vehicle::VehicleController>()->GetSpeed();
            top = std::max(top, speed);
            slow += speed < 2;
            for (const vehicle::AIVehicle* driver : traffic)
                dummies += driver->IsDummy() ? 1 : 0;
        }
    }
    double sum = 0;
    for (double m : times.wall)
        sum += m;
    state.counters["mean_ms"] = sum / static_cast<double>(times.wall.size());
    ReportFrames(state, times);
    state.counters["target_ms"] = 1.0;
    state.counters["within_target"] = state.counters["median_ms"] <= 1.0 ? 1 : 0;
    state.counters["top_speed"] = top;
    state.counters["frames_below_2_per_s"] = slow;
    state.counters["driven"] = driven;
    state.counters["dummy_cars_mean"] = dummies / kMeasuredFrames;
    state.counters["upright_at_end"] = car->GetTransform().GetUp().y;
    state.counters["cars"] = static_cast<double>(GameObject::FindGameObjectsWithTag("Vehicle").size());
    state.counters["pedestrians"] = static_cast<double>(GameObject::FindGameObjectsWithTag("Human").size());
}
BENCHMARK(BM_HeroDrivingThroughTheCity)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TenCarsExplodingInOneSecond(benchmark::State& state) {
    constexpr int kBlasts = 10;
    constexpr int kFramesApart = 6;         // ten blasts within one second at 60 frames a second
    constexpr int kFramesToClear = 60 * 7;  // wrecks go after 5.35 s, their wheels 5.3 s after the blast
    constexpr int kSteadyFrames = 300;
    DrivingCity city;
    if (!city.SetUp(state)) return;
    Runtime& rt = city.rt;
    Pilot pilot = city.MakePilot();
    RunFrames(rt, kWarmUpFrames, pilot);
    const long long before = bench::CountAllocations([&] { RunFrames(rt, kSteadyFrames, pilot); });
    // The ten traffic cars nearest the hero's car.
    std::vector<std::pair<float, game::ExplodeSceneObject*>> near;
    const glm::vec3 at = city.car->GetTransform().GetPosition();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Vehicle"))
        if (auto* blast = go != city.car ? go->GetComponent<game::ExplodeSceneObject>() : nullptr)
            near.emplace_back(glm::distance(go->GetTransform().GetPosition(), at), blast);
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (near.size() < kBlasts) {
        state.SkipWithError("fewer than ten traffic cars to blow up");
        return;
    }
    const size_t objectsBefore = GameObject::FindGameObjectsWithTag("Vehicle").size();
    FrameTimes times;
    long long after = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < kFramesToClear; ++frame) {
            if (frame % kFramesApart == 0 && frame / kFramesApart < kBlasts)
                near[static_cast<size_t>(frame / kFramesApart)].second->Explode();
            TimeFrames(rt, 1, pilot, times);
        }
        after = bench::CountAllocations([&] { RunFrames(rt, kSteadyFrames, pilot); });
    }
    ReportFrames(state, times);
    state.counters["target_max_ms"] = 2.0;
    state.counters["within_target"] = state.counters["max_ms"] <= 2.0 ? 1 : 0;
    state.counters["allocs_per_frame_before"] = static_cast<double>(before) / kSteadyFrames;
    state.counters["allocs_per_frame_after"] = static_cast<double>(after) / kSteadyFrames;
    state.counters["cars_removed"] =
        static_cast<double>(objectsBefore - GameObject::FindGameObjectsWithTag("Vehicle").size());
}
BENCHMARK(BM_TenCarsExplodingInOneSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
