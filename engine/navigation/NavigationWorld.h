#pragma once
#include <glm/vec3.hpp>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/ModuleCatalog.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSettings.h"

class dtCrowd;
class dtNavMesh;

namespace sky {

class NavMeshAgent;
class NavMeshSource;

/// The navigation module: bakes the navmesh from the active NavMeshSources when a scene loads,
/// answers mesh queries and moves the NavMeshAgents with one DetourCrowd update per frame.
class NavigationWorld final : public RuntimeModule {
public:
    /// Reads content/navigation.json of the running runtime (defaults when there is none).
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

    /// Bakes the navmesh from every active source now; agents move onto the new mesh. False when
    /// there is nothing walkable (the old mesh is gone either way).
    bool Bake();
    /// Drops the navmesh; agents leave the crowd until the next bake.
    void Clear();
    [[nodiscard]] bool HasNavMesh() const;
    [[nodiscard]] int GetTileCount() const { return tileCount_; }
    [[nodiscard]] int GetPolygonCount() const { return polygonCount_; }
    /// The baked Detour mesh (for tools and measurements), or nullptr.
    [[nodiscard]] const dtNavMesh* GetDetourNavMesh() const;
    /// The crowd moving the agents (for tools and measurements), or nullptr.
    [[nodiscard]] dtCrowd* GetDetourCrowd() const;

    /// See NavMesh::SamplePosition.
    bool SamplePosition(const glm::vec3& point, float maxDistance, int areaMask, NavMeshHit& hit);
    /// See NavMesh::CalculatePath.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshPath& path);
    /// See NavMesh::Raycast.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshHit& hit);
    /// Area index of a name, or -1.
    [[nodiscard]] int GetAreaFromName(std::string_view name) const;
    [[nodiscard]] float GetAreaCost(int area) const;
    void SetAreaCost(int area, float cost);

    // Registration, called by the components.
    void AddSource(NavMeshSource& source);
    void RemoveSource(NavMeshSource& source);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    /// Agents moved by the crowd now.
    [[nodiscard]] int GetCrowdAgentCount() const;

    void AfterUpdate(float dt) override;
    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

private:
    friend class NavMeshAgent;
    struct Detour;

    // Agent services behind NavMeshAgent's public operations.
    bool PlaceAgent(NavMeshAgent& agent, const glm::vec3& meshPoint);
    bool SetAgentDestination(NavMeshAgent& agent, const glm::vec3& target);
    bool WarpAgent(NavMeshAgent& agent, const glm::vec3& position);
    void ResetAgentPath(NavMeshAgent& agent);
    /// Out of the crowd; the destination is kept for when the agent is placed again, or dropped.
    void TakeOutOfCrowd(NavMeshAgent& agent, bool keepDestination);
    /// Plans again to the destination kept over a rebake or warp.
    void ResumeDestination(NavMeshAgent& agent);
    [[nodiscard]] float AgentRemainingDistance(const NavMeshAgent& agent) const;
    [[nodiscard]] glm::vec3 AgentVelocity(const NavMeshAgent& agent) const;
    [[nodiscard]] bool AgentHasPath(const NavMeshAgent& agent) const;
    [[nodiscard]] bool AgentPathPending(const NavMeshAgent& agent) const;
    [[nodiscard]] bool AgentOnMesh(const NavMeshAgent& agent) const;

    void ApplyAreaCosts();
    /// Puts every registered agent that is out of the crowd onto the mesh, if it is near it.
    void PlaceWaitingAgents();
    /// Onto the mesh under the agent's transform; a warning when there is none.
    bool PlaceAtTransform(NavMeshAgent& agent);
    /// A crowd of `capacity` agents, refilled with the agents of the old one.
    void RebuildCrowd(int capacity);
    /// One crowd step: outside moves and fields in, transforms out.
    void StepAgents(float dt);
    /// Follows game code that moved the agent's transform: slides it along the mesh, or warps it.
    void FollowOutsideMove(NavMeshAgent& agent);
    /// Hands the agent's fields (and its braking speed) to the crowd.
    void SyncAgentParameters(NavMeshAgent& agent);
    /// Puts the transform where the crowd moved the agent and turns it towards its velocity.
    void PlaceTransform(NavMeshAgent& agent, float dt);

    NavigationSettings settings_;
    JobPool* jobs_ = nullptr;
    std::unique_ptr<Detour> detour_;
    std::vector<Ref<NavMeshSource>> sources_;
    std::vector<Ref<NavMeshAgent>> agents_;
    int tileCount_ = 0;
    int polygonCount_ = 0;
};

}  // namespace sky
