#include "kits/vehicle/LooseBody.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace sky::vehicle {
namespace {
// A standing figure's size, for figures that come without a collider.
constexpr float kFigureRadius = 0.3f;
constexpr float kFigureHeight = 1.8f;
// Radians per second of tumble about the figure's right axis.
constexpr float kTumble = 2.f;
// Below this much uprightness the figure is down and gravity may pull at its pivot again.
constexpr float kDown = 0.2f;
}  // namespace

Rigidbody& LooseBody::Release(GameObject& figure, const glm::vec3& push) {
    if (auto* agent = figure.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* animator = figure.GetComponent<Animator>()) {
        // A figure with a fall of its own plays it as it goes down; any other holds its pose.
        const AnimatorController* controller = animator->controller.Get();
        const int dead = controller ? controller->FindParameter(Animator::StringToHash(kDeadParameter)) : -1;
        if (dead >= 0 &&
            controller->parameters[static_cast<size_t>(dead)].type == AnimatorParameterType::Bool)
            animator->SetBool(kDeadParameter, true);
        else
            animator->SetEnabled(false);
    }
    // Visited in place, not listed: a figure run over mid-drive allocates as little as it can.
    const Collider* solid = nullptr;
    figure.ForEachComponent<Collider>([&solid](const Collider& c) {
        if (!c.isTrigger && !solid) solid = &c;
    });
    bool anySolid = solid != nullptr;
    figure.ForEachComponentInChildren<Collider>([&anySolid](const Collider& c) { anySolid = anySolid || !c.isTrigger; });
    if (!anySolid) {
        auto& capsule = figure.AddComponent<CapsuleCollider>();
        capsule.SetRadius(kFigureRadius);
        capsule.SetHeight(kFigureHeight);
        capsule.SetCenter(glm::vec3(0, kFigureHeight / 2, 0));
        solid = &capsule;
    }
    figure.ForEachComponentInChildren<Rigidbody>(
        [](Rigidbody& part) {
            part.isKinematic = false;
            part.contactStiffness = 0;
            part.useGravity = true;
            part.constraints = RigidbodyConstraints::None;
        },
        true);
    auto* body = figure.GetComponent<Rigidbody>();
    if (!body) body = &figure.AddComponent<Rigidbody>();
    body->isKinematic = false;
    body->useGravity = true;
    body->constraints = RigidbodyConstraints::None;
    body->contactStiffness = 0;
    auto* loose = figure.GetComponent<LooseBody>();
    if (!loose) loose = &figure.AddComponent<LooseBody>();
    if (solid) loose->massCenter = solid->GetCenter();
    body->AddForce(push, ForceMode::VelocityChange);
    body->AddTorque(figure.GetTransform().GetRight() * kTumble, ForceMode::VelocityChange);
    return *body;
}

void LooseBody::FixedUpdate() {
    auto* body = GetComponent<Rigidbody>();
    if (!body || body->isKinematic || !body->useGravity || body->IsSleeping()) return;
    const Transform& t = GetTransform();
    const glm::vec3 gravity = Physics::GetGravity();
    const float gravityLength = glm::length(gravity);
    if (gravityLength <= 0 || glm::dot(t.GetUp(), -gravity / gravityLength) < kDown) return;
    // Gravity at the pivot plus this torque is gravity at the mass centre.
    const glm::vec3 lever = t.TransformPoint(massCenter) - t.GetPosition();
    body->AddTorque(glm::cross(lever, gravity * body->mass));
}

SKY_REGISTER(LooseBody, sky::Component) {
    type.Field("massCenter", &LooseBody::massCenter);
}

}  // namespace sky::vehicle
