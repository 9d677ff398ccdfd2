#pragma once
#include <string_view>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMeshQueries.h"
#include "engine/navigation/NavigationSettings.h"

namespace sky {

class NavMeshSource;

/// The navigation module: bakes the navmesh from the active NavMeshSources when a scene loads,
/// answers mesh queries (NavMeshQueries) and moves the NavMeshAgents (NavCrowd) each frame.
class NavigationWorld final : public RuntimeModule {
public:
    /// Reads navigation.json of the content folder (defaults when there is none).
    explicit NavigationWorld(const ModuleConfig& config);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static NavigationWorld& Get() { return *ModuleSlot<NavigationWorld>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static NavigationWorld* TryGet() { return ModuleSlot<NavigationWorld>::instance; }

    [[nodiscard]] const NavigationSettings& GetSettings() const { return settings_; }
    /// Takes effect at the next bake (area costs at once); invalid settings are refused with a log line.
    bool SetSettings(const NavigationSettings& settings);

    /// Bakes the navmesh from every active source now; agents move onto the new mesh. Sources the
    /// bake cannot take are left out with a log line each. False when there is nothing walkable
    /// (the old mesh is gone either way).
    bool Bake();
    /// Drops the navmesh; agents leave the crowd until the next bake.
    void Clear();
    [[nodiscard]] bool HasNavMesh() const { return queries_.HasMesh(); }
    [[nodiscard]] int GetTileCount() const { return tileCount_; }
    [[nodiscard]] int GetPolygonCount() const { return polygonCount_; }
    /// The queries on the baked mesh.
    [[nodiscard]] NavMeshQueries& GetQueries() { return queries_; }
    [[nodiscard]] const NavMeshQueries& GetQueries() const { return queries_; }
    /// The crowd moving the agents.
    [[nodiscard]] NavCrowd& GetCrowd() { return crowd_; }
    [[nodiscard]] const NavCrowd& GetCrowd() const { return crowd_; }

    /// Area index of a name, or -1.
    [[nodiscard]] int GetAreaFromName(std::string_view name) const;
    [[nodiscard]] float GetAreaCost(int area) const;
    void SetAreaCost(int area, float cost);

    /// Registration, called by the sources.
    void AddSource(NavMeshSource& source);
    void RemoveSource(NavMeshSource& source);
    /// Agents moved by the crowd now.
    [[nodiscard]] int GetCrowdAgentCount() const { return crowd_.GetAgentCount(); }

    void AfterUpdate(float dt) override;
    void EndOfFrame() override;
    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

private:
    void ApplyAreaCosts();

    NavigationSettings settings_;
    JobPool* jobs_ = nullptr;
    std::vector<Ref<NavMeshSource>> sources_;
    // The crowd walks the queries' mesh: it is declared after them so it goes first.
    NavMeshQueries queries_{settings_};
    NavCrowd crowd_{settings_, queries_};
    int tileCount_ = 0;
    int polygonCount_ = 0;
};

}  // namespace sky
