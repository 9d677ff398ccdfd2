/*
 * Gathers geometry from the registered sources into one bake, hands the finished mesh to the
 * queries and then lets the crowd run on it. Clear undoes this, and both a new bake and a scene
 * unload go through it. Area costs live in the settings but are used by the queries and the crowd,
 * so SetSettings, SetAreaCost and Bake push them out again with ApplyAreaCosts. Each frame the
 * crowd's work is begun in AfterUpdate and finished in EndOfFrame.
 */
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMeshBaker.h"
#include "engine/navigation/NavMeshSource.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<NavigationWorld>(ModuleOrder::kNavigation);
}  // namespace

NavigationWorld::NavigationWorld(const ModuleConfig& config) : jobs_(config.jobs) {
    const std::filesystem::path file = config.contentDir / "navigation.json";
    std::string error;
    // A failed load is only logged; construction goes on, so the module still exists.
    if (!NavigationSettings::Load(file, settings_, error)) Log::Error("Navigation settings: {}", error);
}

NavigationWorld::~NavigationWorld() = default;

bool NavigationWorld::SetSettings(const NavigationSettings& settings) {
    LoadContext ctx("navigation settings");
    // Validation comes before the copy, so refused settings leave the current ones and their costs
    // untouched.
    settings.Validate(ctx);
    if (!ctx.Ok()) {
        Log::Error("{}", ctx.Error());
        return false;
    }
    settings_ = settings;
    ApplyAreaCosts();
    return true;
}

void NavigationWorld::ApplyAreaCosts() {
    NavMeshQueries::AreaCosts costs{};
    // GetAreaCost answers 1 past the end of the list, so a short list still fills the table: with
    // three costs, areas 3 and up get 1.
    for (int i = 0; i < NavigationSettings::kAreaCount; ++i)
        costs[static_cast<size_t>(i)] = GetAreaCost(i);
    queries_.SetAreaCosts(costs);
    crowd_.SetAreaCosts(costs);
}

bool NavigationWorld::Bake() {
    NavMeshBaker::Geometry geometry;
    int sourceCount = 0;
    for (const Ref<NavMeshSource>& ref : sources_) {
        NavMeshSource* source = ref.Get();
        if (!source || source->GetGameObject().IsDestroying()) continue;
        if (source->AppendGeometry(geometry, settings_)) ++sourceCount;
    }
    Clear();

    NavMeshBaker::Stats stats;
    NavMeshBaker::MeshPtr mesh = NavMeshBaker::Bake(geometry, settings_, jobs_, stats);
    if (!mesh) {
        // Without a contributing source the bake fails silently, as in a scene that uses no
        // navigation.
        if (sourceCount > 0)
            Log::Info("Navigation: {} sources hold nothing walkable; no navmesh", sourceCount);
        return false;
    }
    if (!queries_.Open(std::move(mesh), stats.areaFlags, geometry.low, geometry.high)) {
        Log::Error("Navigation: the navmesh query could not be set up");
        Clear();
        return false;
    }
    tileCount_ = stats.tiles;
    polygonCount_ = stats.polygons;
    // The costs are pushed after Open and before Start, so the crowd starts with the current ones.
    ApplyAreaCosts();
    crowd_.Start();
    Log::Info("Navigation: baked {} tiles, {} polygons from {} sources", stats.tiles, stats.polygons,
              sourceCount);
    return true;
}

void NavigationWorld::Clear() {
    // The crowd stops first because it walks the mesh that Close drops.
    crowd_.Stop();
    queries_.Close();
    tileCount_ = 0;
    polygonCount_ = 0;
}

int NavigationWorld::GetAreaFromName(std::string_view name) const {
    // With duplicate names the lowest index wins.
    for (size_t i = 0; i < settings_.areaNames.size(); ++i)
        if (settings_.areaNames[i] == name) return static_cast<int>(i);
    return -1;
}

float NavigationWorld::GetAreaCost(int area) const {
    if (area < 0 || static_cast<size_t>(area) >= settings_.areaCosts.size()) return 1.0f;
    return settings_.areaCosts[static_cast<size_t>(area)];
}

void NavigationWorld::SetAreaCost(int area, float cost) {
    // NaN compares false with everything, so the cost < 1 test alone would let it through.
    if (area < 0 || area >= NavigationSettings::kAreaCount || !std::isfinite(cost) || cost < 1) {
        Log::Error("Navigation: area cost {} for area {} refused (areas 0..{}, costs 1 or more)", cost, area,
                   NavigationSettings::kAreaCount - 1);
        return;
    }
    // Areas skipped by the growth cost 1: setting area 5 in a list of two makes it six long, with
    // 2 to 4 at 1.
    if (settings_.areaCosts.size() <= static_cast<size_t>(area))
        settings_.areaCosts.resize(static_cast<size_t>(area) + 1, 1.0f);
    settings_.areaCosts[static_cast<size_t>(area)] = cost;
    ApplyAreaCosts();
}

void NavigationWorld::AddSource(NavMeshSource& source) {
    // A source listed twice would add its geometry to the bake twice.
    if (std::find(sources_.begin(), sources_.end(), Ref<NavMeshSource>(source)) == sources_.end())
        sources_.emplace_back(source);
}

void NavigationWorld::RemoveSource(NavMeshSource& source) {
    // References whose source is already gone are swept out too.
    std::erase_if(sources_, [&](const Ref<NavMeshSource>& r) { return !r || r.Get() == &source; });
}

void NavigationWorld::AfterUpdate(float dt) {
    // The crowd moves the agents on a worker while animation and late update run; their transforms
    // are placed at the end of the frame, or as soon as anything asks the crowd or an agent.
    crowd_.Begin(std::min(dt, Time::kMaximumDeltaTime), jobs_);
}

void NavigationWorld::EndOfFrame() {
    crowd_.Finish();
}

void NavigationWorld::SceneLoaded(Scene&) {
    Bake();
}

void NavigationWorld::SceneUnloading(Scene&) {
    Clear();
}

}  // namespace sky
