// The grapple's per-frame cost: the hero aiming at the screen centre every frame with a rope of
// 40 segments out, measured as whole headless frames with the hook working and with it switched
// off (the difference is the hook and its rope), the rope's redraw on its own, and the heap
// allocations of frames in the steady state (the target is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "AllocationCounter.h"
#include "engine/animation/CurveAsset.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/powers/GrappleHook.h"
#include "game/powers/GrapplingRope.h"

namespace sky {
namespace {

constexpr int kWarmUpFrames = 240;
constexpr int kBatch = 50;
constexpr int kBatches = 20;

RuntimeOptions BenchOptions() {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "skyhook-bench-grapple";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RuntimeOptions o;
    o.dataDir = dir;
    return o;
}

/// A hero with the grapple as the Game scene carries it, aiming through a camera behind him at
/// a wall 30 units ahead, the rope shot at it and left out.
struct Aiming {
    game::GrappleHook* hook = nullptr;
    game::GrapplingRope* rope = nullptr;
};

Aiming MakeAiming(Runtime& rt) {
    GameObject& ground = GameObject::Create("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({400, 1, 400});
    GameObject& wall = GameObject::Create("Wall");
    wall.GetTransform().SetPosition({0, 5, 30});
    wall.AddComponent<BoxCollider>().SetSize({20, 10, 1});
    GameObject& eye = GameObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 1.6f, -5});
    eye.AddComponent<Camera>();

    GameObject& hero = GameObject::Create("Hero");
    hero.SetLayer(8);
    GameObject& button = GameObject::Create("BtnGrapple");
    GameObject& gun = GameObject::Create("Gun", &hero.GetTransform());
    GameObject& tip = GameObject::Create("Tip", &gun.GetTransform());
    tip.GetTransform().SetLocalPosition({0.4f, 1.2f, 0.6f});
    GameObject& ropeObject = GameObject::Create("Rope", &hero.GetTransform());
    auto& line = ropeObject.AddComponent<LineRenderer>();
    auto& rope = ropeObject.AddComponent<game::GrapplingRope>();
    auto& assets = rt.GetAssets();
    rope.effectOverTime = assets.Load<CurveAsset>("RopeEffectOverTime")->keys;
    rope.curve = assets.Load<CurveAsset>("RopeWave")->keys;
    rope.curveEffectOverDistance = assets.Load<CurveAsset>("RopeEffectOverDistance")->keys;
    rope.curveSize = 2;
    rope.scrollSpeed = 3;
    rope.segments = 40;
    rope.animSpeed = 2.5f;
    rope.lineRenderer = &line;

    auto& hook = hero.AddComponent<game::GrappleHook>();
    hook.grapplingGun = &gun;
    hook.btnGrapple = &button;
    hook.grapplingRope = &rope;
    hook.grappleTip = &tip.GetTransform();
    hook.whatToGrapple = ~(1 << 8);
    rt.Frame();
    RaycastHit hit;
    if (Physics::Raycast(Camera::GetMain()->ViewportPointToRay({0.5f, 0.5f, 0}), hit, 50, hook.whatToGrapple))
        hook.CanBeGrappled(hit);
    return {&hook, &rope};
}

double MicrosPerFrame(Runtime& rt, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) rt.Frame();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_GrappleAimingWithRopeOut(benchmark::State& state) {
    Runtime rt(BenchOptions());
    const Aiming aiming = MakeAiming(rt);
    for (int i = 0; i < kWarmUpFrames; ++i) rt.Frame();
    std::vector<double> with, without;
    for (auto _ : state) {
        // Batches taken in turn, so drift in the machine's speed falls on both alike.
        for (int b = 0; b < kBatches; ++b) {
            aiming.hook->SetEnabled(true);
            with.push_back(MicrosPerFrame(rt, kBatch));
            aiming.hook->SetEnabled(false);
            without.push_back(MicrosPerFrame(rt, kBatch));
        }
    }
    aiming.hook->SetEnabled(true);
    for (int i = 0; i < kBatch; ++i) rt.Frame();
    const long long allocs = bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i) rt.Frame();
    });
    state.counters["rope_out"] = aiming.rope->Grappling() ? 1 : 0;
    state.counters["rope_points"] = aiming.rope->lineRenderer->GetPositionCount();
    state.counters["frame_us_with_grapple"] = Median(with);
    state.counters["frame_us_without"] = Median(without);
    state.counters["grapple_us_per_frame"] = Median(with) - Median(without);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / 600.0;
    state.counters["target_allocs_per_frame"] = 0;
}
BENCHMARK(BM_GrappleAimingWithRopeOut)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RopeRedraw40Segments(benchmark::State& state) {
    Runtime rt(BenchOptions());
    const Aiming aiming = MakeAiming(rt);
    for (int i = 0; i < kWarmUpFrames; ++i) rt.Frame();
    const long long allocs = bench::CountAllocations([&] {
        for (int i = 0; i < 1000; ++i) aiming.rope->UpdateGrapple();
    });
    for (auto _ : state) aiming.rope->UpdateGrapple();
    state.counters["points"] = aiming.rope->lineRenderer->GetPositionCount();
    state.counters["allocs_per_redraw"] = static_cast<double>(allocs) / 1000.0;
}
BENCHMARK(BM_RopeRedraw40Segments)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
