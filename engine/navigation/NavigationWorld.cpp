#include "engine/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBaker.h"
#include "engine/navigation/NavMeshSource.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<NavigationWorld>(ModuleOrder::kNavigation);

constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
// DetourCrowd's corridors hold 256 polygons; setCorridor wants fewer than that.
constexpr int kCorridorPolys = 255;
// An outside move longer than this warps the agent instead of sliding it along the mesh.
constexpr float kSlideLimit = 4.0f;
// Remaining distance under which an agent counts as arrived at its stopping distance.
constexpr float kArrivalSlack = 0.05f;
// Braking plans with a little less than the full deceleration so the crowd can follow it.
constexpr float kBrakingShare = 0.9f;
// Slower than this the agent keeps its heading.
constexpr float kTurnSpeed = 0.1f;
// Smallest turn worth writing to the transform, radians (a twentieth of a degree).
constexpr float kTurnStep = 1e-3f;

struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

const float* Ptr(const glm::vec3& v) {
    return &v.x;
}
glm::vec3 Vec(const float* p) {
    return {p[0], p[1], p[2]};
}
// Points beyond this (or not finite) are refused: Detour's tile arithmetic would overflow.
constexpr float kFarthest = 1e7f;

bool Usable(const glm::vec3& v) {
    return std::abs(v.x) < kFarthest && std::abs(v.y) < kFarthest && std::abs(v.z) < kFarthest;
}

float Sanitized(float value, float low) {
    return std::isfinite(value) ? std::max(value, low) : low;
}

}  // namespace

struct NavigationWorld::Detour {
    NavMeshBaker::MeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    std::unique_ptr<dtCrowd, CrowdFree> crowd;
    int crowdCapacity = 0;
    dtQueryFilter filter;
    int filterMask = 0;  // the mask `filter` is set up for
    std::array<uint16_t, NavigationSettings::kAreaCount> areaFlags{};
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> crowdMasks{};
    int crowdFilterCount = 0;
    bool warnedFilters = false;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> corners = std::vector<float>(kMaxCorners * 3);
    std::vector<unsigned char> cornerFlags = std::vector<unsigned char>(kMaxCorners);
    std::vector<dtPolyRef> cornerRefs = std::vector<dtPolyRef>(kMaxCorners);

    uint16_t IncludeFlags(int mask) const {
        uint16_t flags = 0;
        for (int i = 0; i < NavigationSettings::kAreaCount; ++i)
            if (mask & (1 << i)) flags |= areaFlags[static_cast<size_t>(i)];
        return flags;
    }

    const dtQueryFilter& FilterFor(int mask) {
        // Queries come in runs with one mask; the flags of the last one are kept.
        if (mask != filterMask) {
            filter.setIncludeFlags(IncludeFlags(mask));
            filterMask = mask;
        }
        return filter;
    }

    int AreaOf(dtPolyRef ref) const {
        unsigned char area = 0;
        return dtStatusSucceed(mesh->getPolyArea(ref, &area)) ? area : 0;
    }

    dtPolyRef Nearest(const glm::vec3& point, const glm::vec3& extents, const dtQueryFilter& f,
                      glm::vec3& out) const {
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query->findNearestPoly(Ptr(point), Ptr(extents), &f, &ref, nearest))) return 0;
        if (ref) out = Vec(nearest);
        return ref;
    }

    /// The polygon a path to `target` should end in: near the target when it is on the mesh,
    /// else the nearest one found by searching wider and wider up to the whole mesh.
    dtPolyRef PathEnd(const glm::vec3& target, const glm::vec3& extents, const dtQueryFilter& f,
                      glm::vec3& out, bool& onMesh) const {
        onMesh = true;
        if (dtPolyRef ref = Nearest(target, extents, f, out)) return ref;
        onMesh = false;
        const glm::vec3 reach = glm::max(glm::abs(target - boundsMin), glm::abs(target - boundsMax));
        glm::vec3 ext = extents;
        while (ext.x < reach.x || ext.y < reach.y || ext.z < reach.z) {
            ext = glm::min(ext * 4.0f, reach);
            if (dtPolyRef ref = Nearest(target, ext, f, out)) return ref;
        }
        return 0;
    }

    int CrowdFilterSlot(int mask) {
        for (int i = 0; i < crowdFilterCount; ++i)
            if (crowdMasks[static_cast<size_t>(i)] == mask) return i;
        if (crowdFilterCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
            if (!warnedFilters)
                Log::Warning("Navigation: more than {} different agent area masks; mask {} walks all areas",
                             DT_CROWD_MAX_QUERY_FILTER_TYPE, mask);
            warnedFilters = true;
            return 0;
        }
        const int slot = crowdFilterCount++;
        crowdMasks[static_cast<size_t>(slot)] = mask;
        dtQueryFilter* f = crowd->getEditableFilter(slot);
        *f = filter;
        f->setIncludeFlags(IncludeFlags(mask));
        return slot;
    }

    /// Remaining distance when the crowd's corners already reach the end of the path.
    static bool VisibleRemaining(const dtCrowdAgent& ag, float& out) {
        out = 0;
        if (ag.ncorners == 0) return true;  // the last corner is dropped once reached
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
        glm::vec3 at = Vec(ag.npos);
        for (int i = 0; i < ag.ncorners; ++i) {
            const glm::vec3 c = Vec(&ag.cornerVerts[i * 3]);
            out += glm::distance(at, c);
            at = c;
        }
        return true;
    }
};

NavigationWorld::NavigationWorld(const ModuleConfig& config) : jobs_(config.jobs), detour_(std::make_unique<Detour>()) {
    const std::filesystem::path file = config.contentDir / "navigation.json";
    std::string error;
    if (!NavigationSettings::Load(file, settings_, error)) Log::Error("Navigation settings: {}", error);
}

NavigationWorld::~NavigationWorld() = default;

bool NavigationWorld::SetSettings(const NavigationSettings& settings) {
    LoadContext ctx("navigation settings");
    settings.Validate(ctx);
    if (!ctx.Ok()) {
        Log::Error("{}", ctx.Error());
        return false;
    }
    settings_ = settings;
    ApplyAreaCosts();
    return true;
}

bool NavigationWorld::HasNavMesh() const {
    return detour_->mesh != nullptr;
}

const dtNavMesh* NavigationWorld::GetDetourNavMesh() const {
    return detour_->mesh.get();
}

dtCrowd* NavigationWorld::GetDetourCrowd() const {
    return detour_->crowd.get();
}

void NavigationWorld::ApplyAreaCosts() {
    Detour& d = *detour_;
    for (int i = 0; i < NavigationSettings::kAreaCount; ++i)
        d.filter.setAreaCost(i, GetAreaCost(i));
    if (!d.crowd) return;
    for (int i = 0; i < d.crowdFilterCount; ++i) {
        dtQueryFilter* f = d.crowd->getEditableFilter(i);
        for (int a = 0; a < NavigationSettings::kAreaCount; ++a)
            f->setAreaCost(a, GetAreaCost(a));
    }
}

bool NavigationWorld::Bake() {
    NavMeshBaker::Geometry geometry;
    int sourceCount = 0;
    for (const Ref<NavMeshSource>& ref : sources_) {
        NavMeshSource* source = ref.Get();
        if (!source || source->GetGameObject().IsDestroying()) continue;
        source->AppendGeometry(geometry);
        ++sourceCount;
    }
    Clear();
    Detour& d = *detour_;

    // Detour filters on 16 polygon flag bits: each area in use gets its own bit, in area order.
    std::array<bool, NavigationSettings::kAreaCount> used{};
    for (uint8_t a : geometry.areas)
        if (a != NavMeshBaker::kSolid) used[a] = true;
    int bit = 0;
    for (int a = 0; a < NavigationSettings::kAreaCount; ++a) {
        if (!used[static_cast<size_t>(a)]) continue;
        if (bit == 15 && std::count(used.begin() + a + 1, used.end(), true) > 0)
            Log::Warning("Navigation: more than 16 areas in use; areas {} and up share one mask bit", a);
        d.areaFlags[static_cast<size_t>(a)] = static_cast<uint16_t>(1u << std::min(bit, 15));
        ++bit;
    }

    NavMeshBaker::Stats stats;
    d.mesh = NavMeshBaker::Bake(geometry, settings_, d.areaFlags, jobs_, stats);
    if (!d.mesh) {
        if (sourceCount > 0)
            Log::Info("Navigation: {} sources hold nothing walkable; no navmesh", sourceCount);
        return false;
    }
    d.boundsMin = geometry.vertices.front();
    d.boundsMax = geometry.vertices.front();
    for (const glm::vec3& v : geometry.vertices) {
        d.boundsMin = glm::min(d.boundsMin, v);
        d.boundsMax = glm::max(d.boundsMax, v);
    }
    d.query.reset(dtAllocNavMeshQuery());
    if (!d.query || dtStatusFailed(d.query->init(d.mesh.get(), kQueryNodes))) {
        Log::Error("Navigation: the navmesh query could not be set up");
        Clear();
        return false;
    }
    tileCount_ = stats.tiles;
    polygonCount_ = stats.polygons;
    ApplyAreaCosts();
    RebuildCrowd(settings_.maxAgents);
    PlaceWaitingAgents();
    Log::Info("Navigation: baked {} tiles, {} polygons from {} sources", stats.tiles, stats.polygons,
              sourceCount);
    return true;
}

void NavigationWorld::Clear() {
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (NavMeshAgent* agent = ref.Get()) TakeOutOfCrowd(*agent, true);
    Detour& d = *detour_;
    d.crowd.reset();
    d.crowdCapacity = 0;
    d.crowdFilterCount = 0;
    d.warnedFilters = false;
    d.query.reset();
    d.mesh.reset();
    d.areaFlags.fill(0);
    d.filter.setIncludeFlags(0);
    d.filterMask = 0;
    tileCount_ = 0;
    polygonCount_ = 0;
}

void NavigationWorld::RebuildCrowd(int capacity) {
    Detour& d = *detour_;
    // Agents keep their place and destination across the rebuild.
    std::vector<std::pair<NavMeshAgent*, glm::vec3>> kept;
    for (const Ref<NavMeshAgent>& ref : agents_) {
        NavMeshAgent* agent = ref.Get();
        if (!agent || agent->crowdIndex_ < 0) continue;
        kept.emplace_back(agent, Vec(d.crowd->getAgent(agent->crowdIndex_)->npos));
        agent->crowdIndex_ = -1;
    }
    d.crowd.reset(dtAllocCrowd());
    d.crowdFilterCount = 0;
    if (!d.crowd || !d.crowd->init(capacity, settings_.maxAgentRadius, d.mesh.get())) {
        Log::Error("Navigation: a crowd of {} agents could not be set up", capacity);
        d.crowd.reset();
        d.crowdCapacity = 0;
        return;
    }
    d.crowdCapacity = capacity;
    // Avoidance presets by NavAvoidance - 1: more directions, rings and refinement cost more.
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *d.crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i][0];
        p.adaptiveRings = presets[i][1];
        p.adaptiveDepth = presets[i][2];
        d.crowd->setObstacleAvoidanceParams(i, &p);
    }
    d.CrowdFilterSlot(NavMesh::kAllAreas);
    for (const auto& [agent, position] : kept)
        if (PlaceAgent(*agent, position)) ResumeDestination(*agent);
}

void NavigationWorld::ResumeDestination(NavMeshAgent& agent) {
    if (agent.hasDestination_ && !SetAgentDestination(agent, agent.destination_))
        agent.hasDestination_ = false;
}

void NavigationWorld::PlaceWaitingAgents() {
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (NavMeshAgent* agent = ref.Get(); agent && agent->crowdIndex_ < 0 && PlaceAtTransform(*agent))
            ResumeDestination(*agent);
}

bool NavigationWorld::PlaceAtTransform(NavMeshAgent& agent) {
    const glm::vec3 at = agent.GetTransform().GetPosition() - glm::vec3(0, agent.baseOffset, 0);
    if (PlaceAgent(agent, at)) return true;
    Log::Warning("NavMeshAgent on {}: no navmesh near ({}, {}, {}); the agent waits off the mesh",
                 agent.GetGameObject().GetPath(), at.x, at.y, at.z);
    return false;
}

bool NavigationWorld::PlaceAgent(NavMeshAgent& agent, const glm::vec3& point) {
    Detour& d = *detour_;
    if (!d.crowd || !Usable(point)) return false;
    glm::vec3 onMesh;
    if (!d.Nearest(point, settings_.queryExtents, d.FilterFor(agent.areaMask), onMesh)) return false;
    dtCrowdAgentParams params{};
    params.radius = Sanitized(agent.radius, 0.01f);
    params.height = Sanitized(agent.height, 0.01f);
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.queryFilterType = static_cast<unsigned char>(d.CrowdFilterSlot(agent.areaMask));
    int index = d.crowd->addAgent(Ptr(onMesh), &params);
    if (index < 0) {
        RebuildCrowd(d.crowdCapacity * 2);
        if (!d.crowd) return false;
        index = d.crowd->addAgent(Ptr(onMesh), &params);
        if (index < 0) return false;
    }
    agent.crowdIndex_ = index;
    agent.partial_ = false;
    agent.arrived_ = false;
    agent.placed_ = onMesh + glm::vec3(0, agent.baseOffset, 0);
    if (agent.updatePosition) agent.GetTransform().SetPosition(agent.placed_);
    return true;
}

void NavigationWorld::TakeOutOfCrowd(NavMeshAgent& agent, bool keepDestination) {
    if (agent.crowdIndex_ >= 0 && detour_->crowd) detour_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.hasDestination_ = agent.hasDestination_ && keepDestination;
    agent.partial_ = false;
    agent.arrived_ = false;
}

bool NavigationWorld::SetAgentDestination(NavMeshAgent& agent, const glm::vec3& target) {
    Detour& d = *detour_;
    if (!d.crowd || agent.crowdIndex_ < 0 || !Usable(target)) return false;
    dtCrowdAgent* ag = d.crowd->getEditableAgent(agent.crowdIndex_);
    if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const dtQueryFilter* filter = d.crowd->getFilter(ag->params.queryFilterType);
    glm::vec3 end;
    bool onMesh = false;
    const dtPolyRef endRef = d.PathEnd(target, settings_.queryExtents, *filter, end, onMesh);
    if (!endRef) return false;
    int count = 0;
    const dtStatus status = d.query->findPath(ag->corridor.getFirstPoly(), endRef, ag->npos, Ptr(end), filter,
                                              d.polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const bool reached = d.polys[static_cast<size_t>(count - 1)] == endRef;
    // A path longer than a crowd corridor is walked in parts: the crowd replans near its end.
    const bool truncated = count > kCorridorPolys;
    count = std::min(count, kCorridorPolys);
    glm::vec3 corridorEnd = end;
    if (!reached || truncated) {
        float closest[3];
        if (dtStatusSucceed(d.query->closestPointOnPoly(d.polys[static_cast<size_t>(count - 1)], Ptr(end),
                                                        closest, nullptr)))
            corridorEnd = Vec(closest);
    }
    ag->corridor.setCorridor(Ptr(corridorEnd), d.polys.data(), count);
    ag->boundary.reset();
    ag->partial = !reached || !onMesh;
    ag->targetRef = truncated ? endRef : d.polys[static_cast<size_t>(count - 1)];
    dtVcopy(ag->targetPos, Ptr(truncated ? end : corridorEnd));
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, d.query.get(), filter);
    agent.destination_ = end;
    agent.hasDestination_ = true;
    agent.partial_ = ag->partial;
    agent.arrived_ = false;
    return true;
}

bool NavigationWorld::WarpAgent(NavMeshAgent& agent, const glm::vec3& position) {
    Detour& d = *detour_;
    if (!d.crowd || !Usable(position)) return false;
    glm::vec3 onMesh;
    if (!d.Nearest(position, settings_.queryExtents, d.FilterFor(agent.areaMask), onMesh)) return false;
    TakeOutOfCrowd(agent, false);
    return PlaceAgent(agent, onMesh);
}

void NavigationWorld::ResetAgentPath(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && detour_->crowd) detour_->crowd->resetMoveTarget(agent.crowdIndex_);
    agent.hasDestination_ = false;
    agent.partial_ = false;
    agent.arrived_ = false;
}

bool NavigationWorld::AgentHasPath(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !detour_->crowd || !agent.hasDestination_) return false;
    const dtCrowdAgent* ag = detour_->crowd->getAgent(agent.crowdIndex_);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetReplan;
}

bool NavigationWorld::AgentPathPending(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !detour_->crowd || !agent.hasDestination_) return false;
    const dtCrowdAgent* ag = detour_->crowd->getAgent(agent.crowdIndex_);
    return !ag->targetReplan && ag->targetState >= DT_CROWDAGENT_TARGET_REQUESTING &&
           ag->targetState <= DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavigationWorld::AgentOnMesh(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !detour_->crowd) return false;
    return detour_->crowd->getAgent(agent.crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

glm::vec3 NavigationWorld::AgentVelocity(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !detour_->crowd) return glm::vec3(0.0f);
    return Vec(detour_->crowd->getAgent(agent.crowdIndex_)->vel);
}

float NavigationWorld::AgentRemainingDistance(const NavMeshAgent& agent) const {
    if (!AgentHasPath(agent)) return 0.0f;
    Detour& d = *detour_;
    dtCrowdAgent* ag = d.crowd->getEditableAgent(agent.crowdIndex_);
    float remaining = 0;
    if (Detour::VisibleRemaining(*ag, remaining)) return remaining;
    const int count =
        ag->corridor.findCorners(d.corners.data(), d.cornerFlags.data(), d.cornerRefs.data(), kMaxCorners,
                                 d.query.get(), d.crowd->getFilter(ag->params.queryFilterType));
    glm::vec3 at = Vec(ag->npos);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 c = Vec(&d.corners[static_cast<size_t>(i) * 3]);
        remaining += glm::distance(at, c);
        at = c;
    }
    return remaining;
}

int NavigationWorld::GetCrowdAgentCount() const {
    int count = 0;
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (const NavMeshAgent* agent = ref.Get(); agent && agent->crowdIndex_ >= 0) ++count;
    return count;
}

void NavigationWorld::AddSource(NavMeshSource& source) {
    if (std::find(sources_.begin(), sources_.end(), Ref<NavMeshSource>(source)) == sources_.end())
        sources_.emplace_back(source);
}

void NavigationWorld::RemoveSource(NavMeshSource& source) {
    std::erase_if(sources_, [&](const Ref<NavMeshSource>& r) { return !r || r.Get() == &source; });
}

void NavigationWorld::AddAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), Ref<NavMeshAgent>(agent)) == agents_.end())
        agents_.emplace_back(agent);
    if (agent.crowdIndex_ < 0 && detour_->crowd) PlaceAtTransform(agent);
}

void NavigationWorld::RemoveAgent(NavMeshAgent& agent) {
    TakeOutOfCrowd(agent, false);
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return !r || r.Get() == &agent; });
}

void NavigationWorld::AfterUpdate(float dt) {
    StepAgents(std::min(dt, Time::kMaximumDeltaTime));
}

void NavigationWorld::StepAgents(float dt) {
    Detour& d = *detour_;
    if (!d.crowd) return;
    for (const Ref<NavMeshAgent>& ref : agents_) {
        NavMeshAgent* agent = ref.Get();
        if (!agent || agent->crowdIndex_ < 0) continue;
        if (agent->updatePosition) FollowOutsideMove(*agent);
        if (agent->crowdIndex_ >= 0) SyncAgentParameters(*agent);
    }
    if (dt > 0) d.crowd->update(dt, nullptr);
    for (const Ref<NavMeshAgent>& ref : agents_) {
        NavMeshAgent* agent = ref.Get();
        if (agent && agent->crowdIndex_ >= 0) PlaceTransform(*agent, dt);
    }
}

void NavigationWorld::FollowOutsideMove(NavMeshAgent& agent) {
    Detour& d = *detour_;
    const Transform& transform = agent.GetTransform();
    // A root's local position is its world position, without rebuilding its matrix.
    const glm::vec3 at = transform.GetParent() ? transform.GetPosition() : transform.GetLocalPosition();
    // Unmoved, or moved nowhere sensible (the transform is put back on the mesh after the step).
    if (!Usable(at) || glm::all(glm::lessThan(glm::abs(at - agent.placed_), glm::vec3(1e-4f)))) return;
    dtCrowdAgent& ag = *d.crowd->getEditableAgent(agent.crowdIndex_);
    const glm::vec3 wanted = at - glm::vec3(0, agent.baseOffset, 0);
    if (glm::distance(wanted, Vec(ag.npos)) <= kSlideLimit) {
        ag.corridor.movePosition(Ptr(wanted), d.query.get(), d.crowd->getFilter(ag.params.queryFilterType));
        dtVcopy(ag.npos, ag.corridor.getPos());
        return;
    }
    // A jump to where there is no mesh is undone after the step.
    glm::vec3 onMesh;
    if (!d.Nearest(wanted, settings_.queryExtents, d.FilterFor(agent.areaMask), onMesh)) return;
    TakeOutOfCrowd(agent, true);
    if (PlaceAgent(agent, onMesh)) ResumeDestination(agent);
}

void NavigationWorld::SyncAgentParameters(NavMeshAgent& agent) {
    Detour& d = *detour_;
    const dtCrowdAgent& ag = *d.crowd->getAgent(agent.crowdIndex_);
    float maxSpeed = Sanitized(agent.speed, 0);
    float remaining = 0;
    if (agent.isStopped || agent.arrived_) {
        maxSpeed = 0;
    } else if (agent.autoBraking && agent.hasDestination_ && Detour::VisibleRemaining(ag, remaining)) {
        const float braking = std::max(0.0f, remaining - agent.stoppingDistance);
        maxSpeed =
            std::min(maxSpeed, std::sqrt(2 * kBrakingShare * Sanitized(agent.acceleration, 0) * braking));
    }
    dtCrowdAgentParams params = ag.params;
    params.radius = Sanitized(agent.radius, 0.01f);
    params.height = Sanitized(agent.height, 0.01f);
    params.maxAcceleration = Sanitized(agent.acceleration, 0);
    params.maxSpeed = maxSpeed;
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // An agent that will not move this step would sample only zero velocities: it is left out of
    // the avoidance sampling, which then hands it the same zero velocity for nothing.
    const float desiredSpeed = ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY ? dtVlen(ag.targetPos)
                               : ag.targetState == DT_CROWDAGENT_TARGET_NONE   ? ag.desiredSpeed
                                                                               : maxSpeed;
    if (agent.obstacleAvoidance != NavAvoidance::None && desiredSpeed > 0) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        params.obstacleAvoidanceType =
            static_cast<unsigned char>(std::clamp(static_cast<int>(agent.obstacleAvoidance) - 1, 0, 3));
    }
    params.queryFilterType = static_cast<unsigned char>(d.CrowdFilterSlot(agent.areaMask));
    d.crowd->updateAgentParameters(agent.crowdIndex_, &params);
}

void NavigationWorld::PlaceTransform(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent& ag = *detour_->crowd->getAgent(agent.crowdIndex_);
    float remaining = 0;
    if (agent.hasDestination_ && !agent.arrived_ && ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
        Detour::VisibleRemaining(ag, remaining) && remaining <= agent.stoppingDistance + kArrivalSlack)
        agent.arrived_ = true;
    if (!agent.updatePosition) return;
    Transform& transform = agent.GetTransform();
    agent.placed_ = Vec(ag.npos) + glm::vec3(0, agent.baseOffset, 0);
    transform.SetPosition(agent.placed_);

    const glm::vec2 flat(ag.vel[0], ag.vel[2]);
    if (!agent.updateRotation || glm::dot(flat, flat) < kTurnSpeed * kTurnSpeed) return;
    // The heading set last frame, unless game code has turned the object since.
    const glm::quat rotation = transform.GetParent() ? transform.GetRotation() : transform.GetLocalRotation();
    float current = agent.heading_;
    if (rotation != agent.turned_) {
        const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
        current = std::atan2(forward.x, forward.z);
    }
    const float most = glm::radians(Sanitized(agent.angularSpeed, 0)) * dt;
    const float turn = std::clamp(
        std::remainder(std::atan2(flat.x, flat.y) - current, 2.0f * glm::pi<float>()), -most, most);
    if (std::abs(turn) < kTurnStep) return;  // facing the way it goes, near enough
    agent.heading_ = current + turn;
    transform.SetRotation(glm::angleAxis(agent.heading_, glm::vec3(0, 1, 0)));
    agent.turned_ = transform.GetParent() ? transform.GetRotation() : transform.GetLocalRotation();
}

bool NavigationWorld::SamplePosition(const glm::vec3& point, float maxDistance, int areaMask,
                                     NavMeshHit& hit) {
    hit = NavMeshHit{};
    Detour& d = *detour_;
    if (!d.query || !Usable(point) || !(maxDistance > 0) || areaMask == 0) return false;
    glm::vec3 nearest;
    // Searching past the mesh finds nothing more, and keeps Detour's box finite.
    const glm::vec3 reach = glm::max(glm::abs(point - d.boundsMin), glm::abs(point - d.boundsMax)) + 1.0f;
    const dtPolyRef ref =
        d.Nearest(point, glm::min(glm::vec3(maxDistance), reach), d.FilterFor(areaMask), nearest);
    if (!ref) return false;
    const float distance = glm::distance(point, nearest);
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.distance = distance;
    hit.mask = 1 << d.AreaOf(ref);
    hit.hit = true;
    return true;
}

bool NavigationWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                                    NavMeshPath& path) {
    path.Clear();
    Detour& d = *detour_;
    if (!d.query || !Usable(from) || !Usable(to) || areaMask == 0) return false;
    const dtQueryFilter& filter = d.FilterFor(areaMask);
    glm::vec3 start, end;
    const dtPolyRef startRef = d.Nearest(from, settings_.queryExtents, filter, start);
    if (!startRef) return false;
    bool onMesh = false;
    const dtPolyRef endRef = d.PathEnd(to, settings_.queryExtents, filter, end, onMesh);
    if (!endRef) return false;
    int count = 0;
    const dtStatus status = d.query->findPath(startRef, endRef, Ptr(start), Ptr(end), &filter, d.polys.data(),
                                              &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const dtPolyRef last = d.polys[static_cast<size_t>(count - 1)];
    if (last != endRef) {
        float closest[3];
        if (dtStatusSucceed(d.query->closestPointOnPoly(last, Ptr(end), closest, nullptr)))
            end = Vec(closest);
    }
    int corners = 0;
    d.query->findStraightPath(Ptr(start), Ptr(end), d.polys.data(), count, d.corners.data(),
                              d.cornerFlags.data(), d.cornerRefs.data(), &corners, kMaxCorners);
    path.corners.reserve(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i)
        path.corners.push_back(Vec(&d.corners[static_cast<size_t>(i) * 3]));
    path.status = onMesh && last == endRef ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool NavigationWorld::Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    Detour& d = *detour_;
    if (!d.query || !Usable(from) || !Usable(to) || areaMask == 0) return false;
    const dtQueryFilter& filter = d.FilterFor(areaMask);
    glm::vec3 start;
    const dtPolyRef startRef = d.Nearest(from, settings_.queryExtents, filter, start);
    if (!startRef) return false;
    float t = 0;
    float normal[3] = {0, 0, 0};
    int count = 0;
    if (dtStatusFailed(d.query->raycast(startRef, Ptr(start), Ptr(to), &filter, &t, normal, d.polys.data(),
                                        &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    const bool blocked = t <= 1.0f;
    glm::vec3 at = blocked ? start + (to - start) * t : to;
    float height = at.y;
    if (dtStatusSucceed(d.query->getPolyHeight(d.polys[static_cast<size_t>(count - 1)], Ptr(at), &height)))
        at.y = height;
    hit.position = at;
    hit.distance = glm::distance(start, at);
    hit.mask = 1 << d.AreaOf(d.polys[static_cast<size_t>(count - 1)]);
    if (blocked) hit.normal = Vec(normal);
    hit.hit = blocked;
    return blocked;
}

int NavigationWorld::GetAreaFromName(std::string_view name) const {
    for (size_t i = 0; i < settings_.areaNames.size(); ++i)
        if (settings_.areaNames[i] == name) return static_cast<int>(i);
    return -1;
}

float NavigationWorld::GetAreaCost(int area) const {
    if (area < 0 || static_cast<size_t>(area) >= settings_.areaCosts.size()) return 1.0f;
    return settings_.areaCosts[static_cast<size_t>(area)];
}

void NavigationWorld::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= NavigationSettings::kAreaCount || !std::isfinite(cost) || cost < 1) {
        Log::Error("Navigation: area cost {} for area {} refused (areas 0..{}, costs 1 or more)", cost, area,
                   NavigationSettings::kAreaCount - 1);
        return;
    }
    if (settings_.areaCosts.size() <= static_cast<size_t>(area))
        settings_.areaCosts.resize(static_cast<size_t>(area) + 1, 1.0f);
    settings_.areaCosts[static_cast<size_t>(area)] = cost;
    ApplyAreaCosts();
}

void NavigationWorld::SceneLoaded(Scene&) {
    Bake();
}

void NavigationWorld::SceneUnloading(Scene&) {
    Clear();
}

}  // namespace sky
