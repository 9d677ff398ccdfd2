#pragma once
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshQueries.h"
#include "engine/navigation/NavigationSettings.h"

namespace sky {

class NavMeshAgent;

/// Moves the NavMeshAgents over the navmesh with one DetourCrowd update per frame: game code's
/// moves of their transforms go in, their fields go to the crowd, and their transforms go where
/// it moved them. Agents wait off the mesh while there is none, or none near them.
class NavCrowd {
public:
    /// DetourCrowd and its query filters (see NavigationInternals.h).
    struct Detour;
    /// Where the player looks from into `eye`; false when nobody looks (no main camera).
    using ViewPoint = bool (*)(glm::vec3& eye);

    /// A crowd walking the mesh of `queries`, set up by `settings` (both the world's, outliving this).
    NavCrowd(const NavigationSettings& settings, NavMeshQueries& queries);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    /// A crowd on the queries' new mesh: agents that were walking keep their place and
    /// destination, waiting agents near the mesh join.
    void Start();
    /// Every agent leaves the crowd, keeping its destination for the next Start.
    void Stop();
    /// Costs the agents' filters walk by.
    void SetAreaCosts(const NavMeshQueries::AreaCosts& costs);
    /// Agents farther than the settings' farAvoidanceDistance from this point steer by separation
    /// alone; nullptr (the default) leaves every agent its own avoidance. Set by the render module.
    void SetViewPoint(ViewPoint viewPoint) { viewPoint_ = viewPoint; }

    /// Registers an agent and puts it on the mesh when there is one.
    void Add(NavMeshAgent& agent);
    /// Takes an agent out of the crowd and forgets it.
    void Remove(NavMeshAgent& agent);
    /// Agents moved by the crowd now.
    [[nodiscard]] int GetAgentCount() const;
    /// One crowd step: outside moves and fields in, transforms out.
    void Step(float dt);

    /// See NavMeshAgent::SetDestination.
    bool SetDestination(NavMeshAgent& agent, const glm::vec3& target);
    /// See NavMeshAgent::Warp.
    bool Warp(NavMeshAgent& agent, const glm::vec3& position);
    /// See NavMeshAgent::ResetPath.
    void ResetPath(NavMeshAgent& agent);
    /// See NavMeshAgent::GetRemainingDistance.
    [[nodiscard]] float RemainingDistance(const NavMeshAgent& agent) const;
    /// See NavMeshAgent::GetVelocity.
    [[nodiscard]] glm::vec3 Velocity(const NavMeshAgent& agent) const;
    /// See NavMeshAgent::HasPath.
    [[nodiscard]] bool HasPath(const NavMeshAgent& agent) const;
    /// See NavMeshAgent::IsPathPending.
    [[nodiscard]] bool IsPathPending(const NavMeshAgent& agent) const;
    /// See NavMeshAgent::IsOnNavMesh.
    [[nodiscard]] bool IsOnMesh(const NavMeshAgent& agent) const;

    /// Detour's side, for measurements.
    [[nodiscard]] Detour& GetDetour() const { return *detour_; }

private:
    /// Into the crowd at the mesh point nearest `point`.
    bool Place(NavMeshAgent& agent, const glm::vec3& point);
    /// Out of the crowd; the destination is kept for when the agent is placed again, or dropped.
    void TakeOut(NavMeshAgent& agent, bool keepDestination);
    /// Plans again to the destination kept over a rebake or warp.
    void ResumeDestination(NavMeshAgent& agent);
    /// Puts every registered agent that is out of the crowd onto the mesh, if it is near it.
    void PlaceWaitingAgents();
    /// Onto the mesh under the agent's transform; a warning when there is none.
    bool PlaceAtTransform(NavMeshAgent& agent);
    /// A crowd of `capacity` agents, refilled with the agents of the old one.
    void Rebuild(int capacity);
    /// The crowd filter slot of an area mask, set up on first use.
    int FilterSlot(int mask);
    /// Follows game code that moved the agent's transform: slides it along the mesh, or warps it.
    void FollowOutsideMove(NavMeshAgent& agent);
    /// Hands the agent's fields (and its braking speed) to the crowd; no avoidance sampling when it
    /// is farther than sqrt(`farSquared`) from `eye`.
    void SyncParameters(NavMeshAgent& agent, const glm::vec3& eye, float farSquared);
    /// Puts the transform where the crowd moved the agent and turns it towards its velocity.
    void PlaceTransform(NavMeshAgent& agent, float dt);

    const NavigationSettings& settings_;
    NavMeshQueries& queries_;
    std::unique_ptr<Detour> detour_;
    std::vector<Ref<NavMeshAgent>> agents_;
    ViewPoint viewPoint_ = nullptr;
};

}  // namespace sky
