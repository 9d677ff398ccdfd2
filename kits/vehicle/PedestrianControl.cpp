#include "kits/vehicle/PedestrianControl.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/LooseBody.h"
#include "kits/vehicle/PedestrianCharacter.h"
#include "kits/vehicle/VehicleController.h"

namespace sky::vehicle {
namespace {
constexpr float kFigureRadius = 0.3f;
constexpr float kFigureHeight = 1.8f;
// How far from a random point the nearest mesh point may lie, and tries per pick.
constexpr float kSampleRadius = 5;
constexpr int kPickTries = 4;
// Seconds before trying again when no destination could be planned.
constexpr float kRetryDelay = 1;
// Arrived when this much of the path is left beyond the stopping distance.
constexpr float kArriveSlack = 0.3f;
// Newtons per metre of overlap of a walking figure's contacts: soft enough that a car at speed
// hardly slows on it.
constexpr float kFigureStiffness = 250;
// Velocity change of a plain death: enough to topple the body.
constexpr float kTopplePush = 1;
// A run-over body flies on with this share of the hit's speed, and up.
constexpr float kHitCarry = 0.6f;
constexpr float kHitLift = 2;
}  // namespace

void PedestrianControl::Awake() {
    GameObject& go = GetGameObject();
    if (go.CompareTag("Untagged")) go.SetTag("Human");
    agent_ = GetComponent<NavMeshAgent>();
    if (!agent_) agent_ = &go.AddComponent<NavMeshAgent>();
    bool solid = false;
    for (const Collider* c : go.GetComponentsInChildren<Collider>(true))
        solid = solid || !c->isTrigger;
    if (!solid) {
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetRadius(kFigureRadius);
        capsule.SetHeight(kFigureHeight);
        capsule.SetCenter(glm::vec3(0, kFigureHeight / 2, 0));
    }
    if (!GetComponent<Rigidbody>()) go.AddComponent<Rigidbody>().isKinematic = true;
    // A walking figure gives way to a car that hits it rather than stopping it like a post; the
    // hit kills it, and the body it becomes is rigid again.
    if (auto* body = GetComponent<Rigidbody>(); body && body->isKinematic && body->contactStiffness == 0)
        body->contactStiffness = kFigureStiffness;
}

void PedestrianControl::Start() {
    idleLeft_ = Random::Range(idleTime.x, idleTime.y);
}

void PedestrianControl::Update() {
    NavMeshAgent* agent = agent_.Get();
    if (dead_ || frozen_ || !agent || !agent->IsActiveAndEnabled()) return;
    if (walking_) {
        const bool arrived =
            !agent->IsPathPending() &&
            (!agent->HasPath() || agent->GetRemainingDistance() <= agent->stoppingDistance + kArriveSlack);
        if (arrived) {
            walking_ = false;
            idleLeft_ = Random::Range(idleTime.x, idleTime.y);
        }
        return;
    }
    idleLeft_ -= Time::DeltaTime();
    if (idleLeft_ <= 0) PickDestination();
}

void PedestrianControl::PickDestination() {
    NavMeshAgent& agent = *agent_;
    const glm::vec3 from = GetTransform().GetPosition();
    for (int i = 0; i < kPickTries; ++i) {
        const glm::vec3 offset = Random::InsideUnitCircle() * walkRadius;
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(from + glm::vec3(offset.x, 0, offset.y), kSampleRadius, agent.areaMask,
                                     hit))
            continue;
        if (agent.SetDestination(hit.position)) {
            walking_ = true;
            return;
        }
    }
    idleLeft_ = kRetryDelay;
}

void PedestrianControl::SetFrozen(bool frozen) {
    if (dead_) return;
    frozen_ = frozen;
    if (agent_) agent_->isStopped = frozen;
    if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(!frozen);
}

void PedestrianControl::Die() {
    DieThrown(GetTransform().GetForward() * kTopplePush);
}

void PedestrianControl::DieThrown(const glm::vec3& push) {
    if (dead_) return;
    dead_ = true;
    frozen_ = false;
    walking_ = false;
    if (auto* character = GetComponent<PedestrianCharacter>()) character->SetEnabled(false);
    LooseBody::Release(GetGameObject(), push);
    onDeath.Invoke();
}

void PedestrianControl::OnCollisionEnter(const Collision& collision) {
    if (dead_ || !collision.rigidbody || !collision.root) return;
    const GameObject& other = collision.root->GetGameObject();
    if (!other.GetComponent<VehicleController>() && !other.CompareTag("Vehicle")) return;
    if (glm::length(collision.relativeVelocity) < runOverSpeed) return;
    DieThrown(collision.relativeVelocity * kHitCarry + glm::vec3(0, kHitLift, 0));
}

SKY_REGISTER(PedestrianControl, sky::Component) {
    type.Field("walkRadius", &PedestrianControl::walkRadius)
        .Field("idleTime", &PedestrianControl::idleTime)
        .Field("runOverSpeed", &PedestrianControl::runOverSpeed)
        .Field("onDeath", &PedestrianControl::onDeath)
        .ReadOnly("isDead", &PedestrianControl::IsDead)
        .ReadOnly("isFrozen", &PedestrianControl::IsFrozen)
        .ReadOnly("isWalking", &PedestrianControl::IsWalking)
        .Op("Die", &PedestrianControl::Die)
        .Op("SetFrozen", &PedestrianControl::SetFrozen);
}

}  // namespace sky::vehicle
