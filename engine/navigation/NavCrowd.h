#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "engine/core/JobPool.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshQueries.h"
#include "engine/navigation/NavigationSettings.h"

namespace sky {

class NavMeshAgent;

/// Moves the NavMeshAgents over the navmesh with one DetourCrowd update per frame: game code's
/// moves of their transforms go in, their fields go to the crowd, and their transforms go where
/// it moved them. Agents wait off the mesh while there is none, or none near them.
/// The update may run on a worker while the frame goes on (Begin, then Finish): every operation
/// on the crowd or an agent finishes a step under way first, so callers always see a whole step.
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
    /// Begins a crowd step: outside moves and fields in, then DetourCrowd's update, on a worker of
    /// `jobs` while the caller goes on (here and now without them).
    void Begin(float dt, JobPool* jobs);
    /// Ends the step under way: waits for the update, then puts the transforms where it moved the
    /// agents, except those game code placed itself since the step began. Nothing when no step is.
    void Finish();
    /// One whole crowd step.
    void Step(float dt) {
        Begin(dt, nullptr);
        Finish();
    }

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

    /// Detour's side, for measurements (a step under way is finished first).
    [[nodiscard]] Detour& GetDetour() const {
        Settle();
        return *detour_;
    }

private:
    /// DetourCrowd's update of one step, run as a job.
    struct Update final : JobPool::Job {
        void Run() override;
        NavCrowd* crowd = nullptr;
        float dt = 0;
    };
    /// Where an agent's transform stood when the step began.
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };

    /// Finishes a step under way (a query asked mid-step sees the whole step, as without a worker).
    void Settle() const {
        if (stepping_) const_cast<NavCrowd*>(this)->Finish();
    }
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
    /// Puts the transform where the crowd moved the agent (when `placing`) and turns it towards its
    /// velocity (when `turning`).
    void PlaceTransform(NavMeshAgent& agent, float dt, bool placing, bool turning);

    const NavigationSettings& settings_;
    NavMeshQueries& queries_;
    std::unique_ptr<Detour> detour_;
    std::vector<Ref<NavMeshAgent>> agents_;
    Update update_;
    JobPool* worker_ = nullptr;  // running update_, or nullptr
    bool stepping_ = false;
    std::vector<Pose> began_;  // by agents_ index, for the step under way
    ViewPoint viewPoint_ = nullptr;
};

}  // namespace sky
