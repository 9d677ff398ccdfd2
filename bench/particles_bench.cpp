// The particle system's cost: 50 emitters keeping 2,000 particles alive between them, simulated
// once a frame (microseconds per frame, and heap allocations per frame in the steady state, whose
// target is none), and drawn in an offscreen window (drawing time per frame with the particles
// and with them switched off; the difference is the particles' draw).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"

namespace sky {
namespace {

constexpr int kEmitters = 50;
constexpr int kPerEmitter = 40;
constexpr float kDt = 1.f / 60;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-particles";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    return o;
}

/// A camera looking at a 10 x 5 grid of emitters, each letting out 60 particles a second that
/// live 1.1 s, within 40 at once (with drag, gravity, a size curve and colour keys), half of
/// them smoke.
std::vector<ParticleSystem*> MakeEmitters(Runtime& rt) {
    GameObject& eye = GameObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 4, -22});
    eye.AddComponent<Camera>();
    GameObject::Create("Sun").AddComponent<Light>();
    std::vector<ParticleSystem*> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        GameObject& go = GameObject::Create("Emitter");
        go.SetActive(false);
        go.GetTransform().SetPosition({static_cast<float>(i % 10) * 3 - 13.5f, static_cast<float>(i / 10) * 2, 0});
        go.GetTransform().SetEulerAngles({-90, 0, 0});
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.maxParticles = kPerEmitter;
        // One new particle a frame for the 0.6 that die: the pool stays full at its 40.
        ps.emissionRate = 60;
        ps.startLifetime = {1.1f, 1.1f};
        ps.startSpeed = {1, 3};
        ps.startSize = {0.3f, 0.8f};
        ps.gravity = {0, -2, 0};
        ps.drag = 0.5f;
        ps.simulationSpace = i % 2 ? ParticleSpace::World : ParticleSpace::Local;
        ps.blendMode = i % 2 ? ParticleBlend::Alpha : ParticleBlend::Additive;
        ps.sizeOverLifetime = AnimationCurve({{0, 0.5f}, {0.5f, 1}, {1, 0}});
        ps.colorOverLifetime = {{0, {1, 1, 1, 0}}, {0.2f, {1, 0.8f, 0.4f, 1}}, {1, {0.4f, 0.2f, 0.1f, 0}}};
        go.SetActive(true);
        emitters.push_back(&ps);
    }
    for (int i = 0; i < 120; ++i) rt.Frame();
    return emitters;
}

int LiveParticles(const std::vector<ParticleSystem*>& emitters) {
    int live = 0;
    for (const ParticleSystem* ps : emitters) live += ps->GetParticleCount();
    return live;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_Simulate50Emitters2000Particles(benchmark::State& state) {
    Runtime rt(BenchOptions());
    const std::vector<ParticleSystem*> emitters = MakeEmitters(rt);
    ParticleWorld& world = ParticleWorld::Get();
    for (int i = 0; i < 600; ++i) world.AfterUpdate(kDt);
    const long long allocs = bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i) world.AfterUpdate(kDt);
    });
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.AfterUpdate(kDt);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["emitters"] = static_cast<double>(emitters.size());
    state.counters["live_particles"] = LiveParticles(emitters);
    state.counters["simulate_us_per_frame"] = Median(samples);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / 600.0;
    state.counters["target_allocs_per_frame"] = 0;
}
BENCHMARK(BM_Simulate50Emitters2000Particles)->Unit(benchmark::kMicrosecond);

void BM_Draw2000ParticlesOffscreen(benchmark::State& state) {
    WindowSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.forceOffscreen = true;
    settings.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    {
        Runtime rt(BenchOptions());
        RenderSystem& render = rt.AddModule(ModuleOrder::kRender, std::make_unique<RenderSystem>(*window));
        render.SetWaitForGpu(true);
        const std::vector<ParticleSystem*> emitters = MakeEmitters(rt);
        const int live = LiveParticles(emitters);
        std::vector<double> with, without;
        for (auto _ : state) {
            // Taken in turn, so drift in the machine's speed falls on both alike.
            for (int round = 0; round < 10; ++round) {
                rt.Frame();
                with.push_back(render.GetLastDraw().drawSeconds * 1e6);
                for (ParticleSystem* ps : emitters) ps->SetEnabled(false);
                rt.Frame();
                without.push_back(render.GetLastDraw().drawSeconds * 1e6);
                for (ParticleSystem* ps : emitters) ps->SetEnabled(true);
                // Re-enabled emitters start again: let them fill up before the next picture.
                for (int i = 0; i < 70; ++i) ParticleWorld::Get().AfterUpdate(kDt);
            }
        }
        state.counters["live_particles"] = live;
        state.counters["draw_us_with_particles"] = Median(with);
        state.counters["draw_us_without"] = Median(without);
        state.counters["particles_draw_us"] = Median(with) - Median(without);
    }
    window.reset();
    Screen::Reset();
}
BENCHMARK(BM_Draw2000ParticlesOffscreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
