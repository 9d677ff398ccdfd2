/*
 * Walks the agents over the navmesh with one Detour crowd, linked to each agent by its
 * crowdIndex_, which is negative while the agent waits outside. Begin brings outside transform
 * moves and agent fields in and starts the update, perhaps on a worker; Finish waits for it, then
 * records arrivals and writes the transforms. Methods that touch the crowd or change the agent
 * list settle a running step first, since the update works on the same data. Destinations are
 * planned at once with the shared query buffers and written straight into the agent's corridor, so
 * the path can be asked about right after the call.
 */
#include "engine/navigation/NavCrowd.h"

#include <DetourCommon.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/WorldLimits.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationInternals.h"

namespace sky {
namespace {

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

// NaN and both infinities become the lower bound, so an infinite speed means 0 here, not
// unlimited. A radius of -1 with a bound of 0.01 gives 0.01.
float Sanitized(float value, float low) {
    return std::isfinite(value) ? std::max(value, low) : low;
}

/// Remaining distance when the crowd's corners already reach the end of the path.
inline bool VisibleRemaining(const dtCrowdAgent& ag, float& out) {
    out = 0;
    if (ag.ncorners == 0) return true;  // the last corner is dropped once reached
    // The crowd keeps only the next few corners. Without the end flag on the last one their sum
    // would cover just the near part of the path, so the caller gets false and a distance of 0.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
    glm::vec3 at = GlmVec(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        const glm::vec3 c = GlmVec(&ag.cornerVerts[i * 3]);
        out += glm::distance(at, c);
        at = c;
    }
    return true;
}

}  // namespace

NavCrowd::NavCrowd(const NavigationSettings& settings, NavMeshQueries& queries)
    : settings_(settings), queries_(queries), detour_(std::make_unique<Detour>()) {}

// The job points back to this object and its crowd, so a step on a worker has to end before the
// members are destroyed.
NavCrowd::~NavCrowd() {
    Settle();
}

void NavCrowd::Start() {
    Settle();
    // The order matters: the rebuild carries over the agents that were walking, and only those
    // still without a crowd index are then tried at their transforms.
    Rebuild(settings_.maxAgents);
    PlaceWaitingAgents();
}

void NavCrowd::Stop() {
    Settle();
    // Agents leave while the crowd still exists, and stay registered in agents_, which is how the
    // next Start finds them again.
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (NavMeshAgent* agent = ref.Get()) TakeOut(*agent, true);
    Detour& d = *detour_;
    d.crowd.reset();
    d.capacity = 0;
    d.filterCount = 0;
    d.warnedFilters = false;
}

void NavCrowd::SetAreaCosts(const NavMeshQueries::AreaCosts& costs) {
    Settle();
    Detour& d = *detour_;
    if (!d.crowd) return;
    // Only slots in use need the new costs; a slot set up later copies its filter from the
    // queries.
    for (int i = 0; i < d.filterCount; ++i) {
        dtQueryFilter* f = d.crowd->getEditableFilter(i);
        for (int a = 0; a < NavigationSettings::kAreaCount; ++a)
            f->setAreaCost(a, costs[static_cast<size_t>(a)]);
    }
}

// Agents with the same area mask share a slot, and slots are given back only all together, by
// Rebuild or Stop. Needs a crowd, because the filter is edited inside it.
int NavCrowd::FilterSlot(int mask) {
    Detour& d = *detour_;
    for (int i = 0; i < d.filterCount; ++i)
        if (d.masks[static_cast<size_t>(i)] == mask) return i;
    if (d.filterCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!d.warnedFilters)
            Log::Warning("Navigation: more than {} different agent area masks; mask {} walks all areas",
                         DT_CROWD_MAX_QUERY_FILTER_TYPE, mask);
        d.warnedFilters = true;
        // Slot 0 is the one Rebuild sets up for all areas, so an agent whose mask found no room
        // walks everywhere. The warning is given once until Stop.
        return 0;
    }
    const int slot = d.filterCount++;
    d.masks[static_cast<size_t>(slot)] = mask;
    const NavMeshQueries::Detour& q = queries_.GetDetour();
    dtQueryFilter* f = d.crowd->getEditableFilter(slot);
    *f = q.filter;
    f->setIncludeFlags(q.IncludeFlags(mask));
    return slot;
}

void NavCrowd::Rebuild(int capacity) {
    Detour& d = *detour_;
    // Agents keep their place and destination across the rebuild.
    std::vector<std::pair<NavMeshAgent*, glm::vec3>> kept;
    // Positions are read before the old crowd is destroyed. Clearing the index marks the agent as
    // outside, so if the new crowd cannot be set up it simply waits, with its destination intact.
    for (const Ref<NavMeshAgent>& ref : agents_) {
        NavMeshAgent* agent = ref.Get();
        if (!agent || agent->crowdIndex_ < 0) continue;
        kept.emplace_back(agent, GlmVec(d.crowd->getAgent(agent->crowdIndex_)->npos));
        agent->crowdIndex_ = -1;
    }
    d.crowd.reset(dtAllocCrowd());
    d.filterCount = 0;
    if (!d.crowd || !d.crowd->init(capacity, settings_.maxAgentRadius, &queries_.GetDetour().mesh->detour)) {
        Log::Error("Navigation: a crowd of {} agents could not be set up", capacity);
        d.crowd.reset();
        d.capacity = 0;
        return;
    }
    d.capacity = capacity;
    // Avoidance presets by NavAvoidance - 1: more directions, rings and refinement cost more.
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Each preset starts from the parameters in slot 0, which the first pass has already changed.
    // That does no harm, since every pass sets the same four fields again.
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *d.crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i][0];
        p.adaptiveRings = presets[i][1];
        p.adaptiveDepth = presets[i][2];
        d.crowd->setObstacleAvoidanceParams(i, &p);
    }
    // Has to be the first slot set up, because FilterSlot falls back to slot 0 when it runs out.
    FilterSlot(NavMesh::kAllAreas);
    // May nest: if more agents are kept than the capacity allows, Place rebuilds at twice the
    // size. That inner rebuild carries over the agents placed so far, and this loop goes on with
    // the rest, whose index is still -1.
    for (const auto& [agent, position] : kept)
        if (Place(*agent, position)) ResumeDestination(*agent);
}

// A destination that can no longer be planned to is dropped, so the agent does not go on claiming
// a path it cannot walk.
void NavCrowd::ResumeDestination(NavMeshAgent& agent) {
    if (agent.hasDestination_ && !SetDestination(agent, agent.destination_)) agent.hasDestination_ = false;
}

void NavCrowd::PlaceWaitingAgents() {
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (NavMeshAgent* agent = ref.Get(); agent && agent->crowdIndex_ < 0 && PlaceAtTransform(*agent))
            ResumeDestination(*agent);
}

bool NavCrowd::PlaceAtTransform(NavMeshAgent& agent) {
    // The transform stands baseOffset above the mesh point: at height 3 with an offset of 1, the
    // search is made around height 2.
    const glm::vec3 at = agent.GetTransform().GetPosition() - glm::vec3(0, agent.baseOffset, 0);
    if (Place(agent, at)) return true;
    Log::Warning("NavMeshAgent on {}: no navmesh near ({}, {}, {}); the agent waits off the mesh",
                 agent.GetGameObject().GetPath(), at.x, at.y, at.z);
    return false;
}

// The agent must be outside the crowd, or its old slot would stay occupied. Speed and acceleration
// start at 0 here and are filled in by SyncParameters before the next update.
bool NavCrowd::Place(NavMeshAgent& agent, const glm::vec3& point) {
    Detour& d = *detour_;
    NavMeshQueries::Detour& q = queries_.GetDetour();
    if (!d.crowd || !WorldLimits::Contains(point)) return false;
    glm::vec3 onMesh;
    if (!q.Nearest(point, settings_.queryExtents, q.FilterFor(agent.areaMask), onMesh)) return false;
    dtCrowdAgentParams params{};
    params.radius = Sanitized(agent.radius, 0.01f);
    params.height = Sanitized(agent.height, 0.01f);
    // SyncParameters derives both ranges again with the same factors every step, so change them in
    // both places. A radius of 0.5 gives 6 and 15.
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.queryFilterType = static_cast<unsigned char>(FilterSlot(agent.areaMask));
    int index = d.crowd->addAgent(DetourVec(onMesh), &params);
    if (index < 0) {
        // A full crowd doubles, say from 100 to 200. The rebuild carries over only agents that
        // have an index, so this one is still missing and is added by the second try.
        Rebuild(d.capacity * 2);
        if (!d.crowd) return false;
        index = d.crowd->addAgent(DetourVec(onMesh), &params);
        if (index < 0) return false;
    }
    agent.crowdIndex_ = index;
    agent.partial_ = false;
    agent.arrived_ = false;
    agent.parked_ = false;
    // Remembered as the place the crowd chose, so that the next step does not take this write for
    // a move by game code.
    agent.placed_ = onMesh + glm::vec3(0, agent.baseOffset, 0);
    if (agent.updatePosition) agent.GetTransform().SetPosition(agent.placed_);
    return true;
}

void NavCrowd::TakeOut(NavMeshAgent& agent, bool keepDestination) {
    if (agent.crowdIndex_ >= 0 && detour_->crowd) detour_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    // Only the flag is cleared; ResumeDestination needs it set to plan again.
    agent.hasDestination_ = agent.hasDestination_ && keepDestination;
    agent.partial_ = false;
    agent.arrived_ = false;
    agent.parked_ = false;
}

// Every failure returns before the corridor is touched, so a refused target leaves the old path
// and destination in force.
bool NavCrowd::SetDestination(NavMeshAgent& agent, const glm::vec3& target) {
    Settle();
    Detour& d = *detour_;
    NavMeshQueries::Detour& q = queries_.GetDetour();
    if (!d.crowd || agent.crowdIndex_ < 0 || !WorldLimits::Contains(target)) return false;
    dtCrowdAgent* ag = d.crowd->getEditableAgent(agent.crowdIndex_);
    // An agent that is off the mesh or crossing an off-mesh connection is not in the walking state
    // and is refused.
    if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const dtQueryFilter* filter = d.crowd->getFilter(ag->params.queryFilterType);
    glm::vec3 end;
    bool onMesh = false;
    const dtPolyRef endRef = q.PathEnd(target, settings_.queryExtents, *filter, end, onMesh);
    if (!endRef) return false;
    int count = 0;
    const dtStatus status =
        q.query->findPath(ag->corridor.getFirstPoly(), endRef, ag->npos, DetourVec(end), filter,
                          q.polys.data(), &count, NavMeshQueries::Detour::kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // When the target cannot be reached, findPath still succeeds with a path to the polygon it
    // found closest to it, so the last polygon has to be compared.
    const bool reached = q.polys[static_cast<size_t>(count - 1)] == endRef;
    // A path longer than a crowd corridor is walked in parts: the crowd replans near its end.
    const bool truncated = count > kCorridorPolys;
    count = std::min(count, kCorridorPolys);
    glm::vec3 corridorEnd = end;
    // The corridor must end on its own last polygon. With 300 polygons it is cut to 255 and ends
    // at the point of the 255th that is closest to the target.
    if (!reached || truncated) {
        float closest[3];
        if (dtStatusSucceed(q.query->closestPointOnPoly(q.polys[static_cast<size_t>(count - 1)],
                                                        DetourVec(end), closest, nullptr)))
            corridorEnd = GlmVec(closest);
    }
    ag->corridor.setCorridor(DetourVec(corridorEnd), q.polys.data(), count);
    ag->boundary.reset();
    ag->partial = !reached || !onMesh;
    // A cut path keeps the real target, so the crowd can replan towards it. An uncut path that
    // falls short, say 40 polygons ending at a wall, takes its own end as the target, so the crowd
    // does not keep searching for the unreachable one.
    ag->targetRef = truncated ? endRef : q.polys[static_cast<size_t>(count - 1)];
    dtVcopy(ag->targetPos, DetourVec(truncated ? end : corridorEnd));
    // Puts the agent in the state a finished path request would leave: nothing queued, no replan
    // due, target valid. The next update then walks the new corridor directly.
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    // Found now rather than in the next update, because braking and RemainingDistance read these
    // corners and would otherwise measure the old path.
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, q.query.get(), filter);
    // Stores the point found for the target, not the one asked for. ResumeDestination passes
    // destination_ itself as the target, so it may change only after the last read of target.
    agent.destination_ = end;
    agent.hasDestination_ = true;
    agent.partial_ = ag->partial;
    agent.arrived_ = false;
    agent.parked_ = false;
    return true;
}

bool NavCrowd::Warp(NavMeshAgent& agent, const glm::vec3& position) {
    Settle();
    NavMeshQueries::Detour& q = queries_.GetDetour();
    if (!detour_->crowd || !WorldLimits::Contains(position)) return false;
    glm::vec3 onMesh;
    // Looked up before the agent is taken out, so a warp to a place without mesh fails and leaves
    // it walking where it was.
    if (!q.Nearest(position, settings_.queryExtents, q.FilterFor(agent.areaMask), onMesh)) return false;
    TakeOut(agent, false);
    return Place(agent, onMesh);
}

void NavCrowd::ResetPath(NavMeshAgent& agent) {
    Settle();
    if (agent.crowdIndex_ >= 0 && detour_->crowd) detour_->crowd->resetMoveTarget(agent.crowdIndex_);
    agent.hasDestination_ = false;
    agent.partial_ = false;
    agent.arrived_ = false;
    agent.parked_ = false;
}

bool NavCrowd::HasPath(const NavMeshAgent& agent) const {
    Settle();
    if (agent.crowdIndex_ < 0 || !detour_->crowd || !agent.hasDestination_) return false;
    const dtCrowdAgent* ag = detour_->crowd->getAgent(agent.crowdIndex_);
    // A parked agent has no target left in the crowd but still holds its destination, so it counts
    // as having a path. So does one whose path the crowd is replanning by itself.
    return agent.parked_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetReplan;
}

bool NavCrowd::IsPathPending(const NavMeshAgent& agent) const {
    Settle();
    if (agent.crowdIndex_ < 0 || !detour_->crowd || !agent.hasDestination_) return false;
    const dtCrowdAgent* ag = detour_->crowd->getAgent(agent.crowdIndex_);
    // Relies on the order of Detour's target states, where the queue state lies between these two.
    // SetDestination leaves the target valid, so a plan made there is never pending.
    return !ag->targetReplan && ag->targetState >= DT_CROWDAGENT_TARGET_REQUESTING &&
           ag->targetState <= DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavCrowd::IsOnMesh(const NavMeshAgent& agent) const {
    Settle();
    if (agent.crowdIndex_ < 0 || !detour_->crowd) return false;
    return detour_->crowd->getAgent(agent.crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

glm::vec3 NavCrowd::Velocity(const NavMeshAgent& agent) const {
    Settle();
    if (agent.crowdIndex_ < 0 || !detour_->crowd) return glm::vec3(0.0f);
    return GlmVec(detour_->crowd->getAgent(agent.crowdIndex_)->vel);
}

float NavCrowd::RemainingDistance(const NavMeshAgent& agent) const {
    Settle();
    if (!HasPath(agent)) return 0.0f;
    NavMeshQueries::Detour& q = queries_.GetDetour();
    dtCrowdAgent* ag = detour_->crowd->getEditableAgent(agent.crowdIndex_);
    float remaining = 0;
    // A parked agent keeps the corners it arrived with (the crowd leaves them alone).
    if (VisibleRemaining(*ag, remaining)) return remaining;
    // The path goes on beyond the crowd's own corners, so the corridor is asked again with the
    // larger shared buffer. The sum starts from the 0 that VisibleRemaining left.
    const int count = ag->corridor.findCorners(q.corners.data(), q.cornerFlags.data(), q.cornerRefs.data(),
                                               NavMeshQueries::Detour::kMaxCorners, q.query.get(),
                                               detour_->crowd->getFilter(ag->params.queryFilterType));
    glm::vec3 at = GlmVec(ag->npos);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 c = GlmVec(&q.corners[static_cast<size_t>(i) * 3]);
        remaining += glm::distance(at, c);
        at = c;
    }
    return remaining;
}

int NavCrowd::GetAgentCount() const {
    int count = 0;
    for (const Ref<NavMeshAgent>& ref : agents_)
        if (const NavMeshAgent* agent = ref.Get(); agent && agent->crowdIndex_ >= 0) ++count;
    return count;
}

void NavCrowd::Add(NavMeshAgent& agent) {
    Settle();
    // Adding an agent twice keeps one entry, but a waiting agent gets another try at the mesh.
    if (std::find(agents_.begin(), agents_.end(), Ref<NavMeshAgent>(agent)) == agents_.end())
        agents_.emplace_back(agent);
    if (agent.crowdIndex_ < 0 && detour_->crowd) PlaceAtTransform(agent);
}

void NavCrowd::Remove(NavMeshAgent& agent) {
    // Must come before agents_ changes: began_ is matched to it by index, and erasing an entry
    // during a step would pair agents with the wrong poses.
    Settle();
    TakeOut(agent, false);
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return !r || r.Get() == &agent; });
}

void NavCrowd::Begin(float dt, JobPool* jobs) {
    Settle();
    Detour& d = *detour_;
    if (!d.crowd) return;
    // Far from the player's eye nobody sees agents weave round each other: separation suffices.
    glm::vec3 eye(0.0f);
    // A distance of 30 compares as 900. With no positive distance, no view point or nobody
    // looking, the limit is infinite and no agent counts as far.
    const float far = settings_.farAvoidanceDistance;
    const float farSquared =
        far > 0 && viewPoint_ && viewPoint_(eye) ? far * far : std::numeric_limits<float>::infinity();
    began_.resize(agents_.size());
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* agent = agents_[i].Get();
        if (!agent || agent->crowdIndex_ < 0) continue;
        if (agent->updatePosition) FollowOutsideMove(*agent);
        // Following a jump takes the agent out of the crowd, and it stays out if it cannot be
        // placed again.
        if (agent->crowdIndex_ < 0) continue;
        SyncParameters(*agent, eye, farSquared);
        const Transform& t = agent->GetTransform();
        // Taken after outside moves were followed, so a difference seen in Finish can only come
        // from the time of the step.
        began_[i] = t.GetParent() ? Pose{t.GetPosition(), t.GetRotation()}
                                  : Pose{t.GetLocalPosition(), t.GetLocalRotation()};
    }
    // Set after the loop, because replanning in it calls Settle, which would otherwise finish a
    // step that has not begun. It is set for a dt of 0 too: nothing is simulated, but Finish still
    // puts transforms back on the mesh.
    stepping_ = true;
    update_.crowd = this;
    update_.dt = dt;
    if (dt > 0 && jobs && jobs->WorkerCount() > 0) {
        worker_ = jobs;
        jobs->Start(update_);
    } else if (dt > 0) {
        update_.Run();
    }
}

void NavCrowd::Update::Run() {
    crowd->detour_->crowd->update(dt, nullptr);
}

void NavCrowd::Finish() {
    if (!stepping_) return;
    if (worker_) worker_->Wait(update_);
    worker_ = nullptr;
    // Cleared before any transform is written, so a call that settles from there does not enter
    // Finish again.
    stepping_ = false;
    if (!detour_->crowd) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* agent = agents_[i].Get();
        if (!agent || agent->crowdIndex_ < 0) continue;
        const Transform& t = agent->GetTransform();
        const Pose& began = began_[i];
        const bool root = t.GetParent() == nullptr;
        // Position and rotation are compared separately and exactly: an object that game code only
        // turned is still moved by the crowd, but keeps its new heading for this step.
        const bool moved = (root ? t.GetLocalPosition() : t.GetPosition()) != began.position;
        const bool turned = (root ? t.GetLocalRotation() : t.GetRotation()) != began.rotation;
        PlaceTransform(*agent, update_.dt, !moved, !turned);
    }
}

void NavCrowd::FollowOutsideMove(NavMeshAgent& agent) {
    const Transform& transform = agent.GetTransform();
    // A root's local position is its world position, without rebuilding its matrix.
    const glm::vec3 at = transform.GetParent() ? transform.GetPosition() : transform.GetLocalPosition();
    // Unmoved, or moved nowhere sensible (the transform is put back on the mesh after the step).
    if (!WorldLimits::Contains(at) || glm::all(glm::lessThan(glm::abs(at - agent.placed_), glm::vec3(1e-4f))))
        return;
    Detour& d = *detour_;
    NavMeshQueries::Detour& q = queries_.GetDetour();
    dtCrowdAgent& ag = *d.crowd->getEditableAgent(agent.crowdIndex_);
    const glm::vec3 wanted = at - glm::vec3(0, agent.baseOffset, 0);
    if (glm::distance(wanted, GlmVec(ag.npos)) <= kSlideLimit) {
        // Slides along the surface and stops at its edges, which keeps the corridor and the
        // destination. The agent's own position is then copied from the corridor, as the point
        // reached may differ from the one wanted.
        ag.corridor.movePosition(DetourVec(wanted), q.query.get(),
                                 d.crowd->getFilter(ag.params.queryFilterType));
        dtVcopy(ag.npos, ag.corridor.getPos());
        return;
    }
    // A jump to where there is no mesh is undone after the step.
    glm::vec3 onMesh;
    if (!q.Nearest(wanted, settings_.queryExtents, q.FilterFor(agent.areaMask), onMesh)) return;
    // A jump leaves the old corridor behind, so the agent is placed anew and its kept destination
    // planned again from there.
    TakeOut(agent, true);
    if (Place(agent, onMesh)) ResumeDestination(agent);
}

void NavCrowd::SyncParameters(NavMeshAgent& agent, const glm::vec3& eye, float farSquared) {
    Detour& d = *detour_;
    dtCrowdAgent& ag = *d.crowd->getEditableAgent(agent.crowdIndex_);
    float maxSpeed = Sanitized(agent.speed, 0);
    float remaining = 0;
    if (agent.isStopped || agent.arrived_) {
        maxSpeed = 0;
    } else if (agent.autoBraking && agent.hasDestination_ && VisibleRemaining(ag, remaining)) {
        // The speed from which it can still stop in the distance left, sqrt(2 * a * d). With
        // acceleration 8, 5.5 remaining and a stopping distance of 0.5 this is sqrt(2 * 0.9 * 8 *
        // 5), about 8.5, so a speed of 10 is cut and one of 3.5 is not. While the end of the path
        // is not among the corners, the agent keeps full speed.
        const float braking = std::max(0.0f, remaining - agent.stoppingDistance);
        maxSpeed =
            std::min(maxSpeed, std::sqrt(2 * kBrakingShare * Sanitized(agent.acceleration, 0) * braking));
    }
    // Written in place: the crowd's updateAgentParameters is a copy of the whole block, and the
    // block went through a copy of its own here before that.
    dtCrowdAgentParams& params = ag.params;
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
    const bool far = dtVdistSqr(ag.npos, DetourVec(eye)) > farSquared;
    if (agent.obstacleAvoidance != NavAvoidance::None && desiredSpeed > 0 && !far) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Avoidance values 1 to 4 pick presets 0 to 3; a higher value is held at 3.
        params.obstacleAvoidanceType =
            static_cast<unsigned char>(std::clamp(static_cast<int>(agent.obstacleAvoidance) - 1, 0, 3));
    }
    // Looked up every step, so a changed areaMask takes effect with the next update.
    params.queryFilterType = static_cast<unsigned char>(FilterSlot(agent.areaMask));
}

void NavCrowd::PlaceTransform(NavMeshAgent& agent, float dt, bool placing, bool turning) {
    dtCrowd& crowd = *detour_->crowd;
    const dtCrowdAgent& ag = *crowd.getAgent(agent.crowdIndex_);
    float remaining = 0;
    // Braking brings the speed towards 0 right at the stopping distance, so the last bit would
    // take very long. With 0.5 the agent counts as arrived from 0.55 on, and SyncParameters then
    // holds its speed at 0.
    if (agent.hasDestination_ && !agent.arrived_ && ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
        VisibleRemaining(ag, remaining) && remaining <= agent.stoppingDistance + kArrivalSlack)
        agent.arrived_ = true;
    // Arrived and braked to a halt (the crowd zeroes a velocity this small): with a speed of 0 it
    // would only ever be pushed by others, which the crowd still does without a move request.
    if (agent.arrived_ && !agent.parked_ && dtVlenSqr(ag.vel) == 0) {
        crowd.resetMoveTarget(agent.crowdIndex_);
        agent.parked_ = true;
    }
    // Arrival is recorded above even for agents whose transform is not driven; from here on they
    // get neither position nor heading.
    if (!agent.updatePosition) return;
    Transform& transform = agent.GetTransform();
    const glm::vec3 placed = GlmVec(ag.npos) + glm::vec3(0, agent.baseOffset, 0);
    // Game code that placed the transform during the step keeps that place (the next step follows
    // it). A root already standing there (an agent at rest nobody pushed) is left alone: writing
    // the same position would still mark every transform of its figure as moved.
    if (placing &&
        (transform.GetParent() || placed != agent.placed_ || transform.GetLocalPosition() != placed))
        transform.SetPosition(placed);
    // Kept even when game code placed the object, so that the next Begin sees the difference and
    // follows it.
    agent.placed_ = placed;

    const glm::vec2 flat(ag.vel[0], ag.vel[2]);
    // Near standstill the direction of the velocity is mostly jitter. (0.06, 0.06) squares to
    // 0.0072, below 0.01, so the heading stays.
    if (!turning || !agent.updateRotation || glm::dot(flat, flat) < kTurnSpeed * kTurnSpeed) return;
    // The heading set last frame, unless game code has turned the object since.
    const glm::quat rotation = transform.GetParent() ? transform.GetRotation() : transform.GetLocalRotation();
    float current = agent.heading_;
    if (rotation != agent.turned_) {
        const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
        // Heading 0 looks along +z and a quarter turn along +x, the same convention as for the
        // velocity below.
        current = std::atan2(forward.x, forward.z);
    }
    const float most = glm::radians(Sanitized(agent.angularSpeed, 0)) * dt;
    // The remainder picks the short way round: from 170 to -170 degrees the difference of -340
    // becomes 20. At 120 degrees per second and a dt of 1/60 the clamp then allows 2 of them.
    const float turn = std::clamp(
        std::remainder(std::atan2(flat.x, flat.y) - current, 2.0f * glm::pi<float>()), -most, most);
    if (std::abs(turn) < kTurnStep) return;  // facing the way it goes, near enough
    agent.heading_ = current + turn;
    transform.SetRotation(glm::angleAxis(agent.heading_, glm::vec3(0, 1, 0)));
    // Read back instead of keeping the value just set, since a parent's rotation can round it and
    // the next frame compares exactly.
    agent.turned_ = transform.GetParent() ? transform.GetRotation() : transform.GetLocalRotation();
}

}  // namespace sky
