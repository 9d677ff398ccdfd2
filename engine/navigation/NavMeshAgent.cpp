/*
 * Connects an agent component to the crowd that moves it. The component holds settings and state,
 * while path, velocity and mesh questions go to the crowd of the NavigationWorld with the agent
 * itself as the key. Enabling adds the agent to the crowd and disabling or destroying removes it.
 * SetDestination and Warp refuse to run on an inactive agent; the other calls accept a missing
 * world and fall back to zero, false or no action.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Register.h"
#include "engine/navigation/NavigationWorld.h"

namespace sky {

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!IsActiveAndEnabled()) return false;
    return NavigationWorld::Get().GetCrowd().SetDestination(*this, target);
}

glm::vec3 NavMeshAgent::GetDestination() const {
    // The transform stands baseOffset above the mesh point, so the offset is taken off to give a
    // point on the mesh: at height 3 with an offset of 0.5 the result lies at 2.5.
    return hasDestination_ ? destination_ : GetTransform().GetPosition() - glm::vec3(0, baseOffset, 0);
}

float NavMeshAgent::GetRemainingDistance() const {
    const NavigationWorld* world = NavigationWorld::TryGet();
    return world ? world->GetCrowd().RemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::HasPath() const {
    const NavigationWorld* world = NavigationWorld::TryGet();
    return world && world->GetCrowd().HasPath(*this);
}

bool NavMeshAgent::IsPathPending() const {
    const NavigationWorld* world = NavigationWorld::TryGet();
    return world && world->GetCrowd().IsPathPending(*this);
}

glm::vec3 NavMeshAgent::GetVelocity() const {
    const NavigationWorld* world = NavigationWorld::TryGet();
    return world ? world->GetCrowd().Velocity(*this) : glm::vec3(0.0f);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!IsActiveAndEnabled()) return false;
    return NavigationWorld::Get().GetCrowd().Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    if (NavigationWorld* world = NavigationWorld::TryGet()) world->GetCrowd().ResetPath(*this);
}

bool NavMeshAgent::IsOnNavMesh() const {
    const NavigationWorld* world = NavigationWorld::TryGet();
    return world && world->GetCrowd().IsOnMesh(*this);
}

void NavMeshAgent::OnEnable() {
    NavigationWorld::Get().GetCrowd().Add(*this);
}

void NavMeshAgent::OnDisable() {
    // TryGet rather than Get, because the world may already be gone when components are shut down;
    // there is then no crowd to leave.
    if (NavigationWorld* world = NavigationWorld::TryGet()) world->GetCrowd().Remove(*this);
}

void NavMeshAgent::OnDestroy() {
    if (NavigationWorld* world = NavigationWorld::TryGet()) world->GetCrowd().Remove(*this);
}

SKY_REGISTER(NavMeshAgent, sky::Component) {
    // The strings are the names these members are registered under, so renaming a C++ member need
    // not change them. State owned by the crowd is exposed through getters as read-only.
    type.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)
        .Op("ResetPath", &NavMeshAgent::ResetPath)
        .ReadOnly("destination", &NavMeshAgent::GetDestination)
        .ReadOnly("remainingDistance", &NavMeshAgent::GetRemainingDistance)
        .ReadOnly("hasPath", &NavMeshAgent::HasPath)
        .ReadOnly("pathPending", &NavMeshAgent::IsPathPending)
        .ReadOnly("velocity", &NavMeshAgent::GetVelocity)
        .ReadOnly("isOnNavMesh", &NavMeshAgent::IsOnNavMesh);
}

}  // namespace sky
