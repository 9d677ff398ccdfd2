#pragma once
// Enemies and copies of the game's templates for the enemy tests.
#include <glm/vec3.hpp>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Runtime.h"
#include "game/characters/AICharacterController.h"
#include "game/characters/EnemyDetector.h"
#include "game/characters/ProjectileImpact.h"

namespace sky::game::test {

/// A copy of one of the game's object templates.
inline GameObject& Spawn(const std::string& templateName, const glm::vec3& at) {
    Template* t = Runtime::Get().GetAssets().Load<Template>(templateName);
    GameObject* go = t ? t->Instantiate(at, glm::quat(1, 0, 0, 0)) : nullptr;
    if (!go) ADD_FAILURE() << "template " << templateName << " did not build";
    return go ? *go : GameObject::Create("missing " + templateName);
}

/// The damage a projectile template's impact deals, read from a copy far from everything.
inline int ProjectileDamage(const std::string& templateName) {
    GameObject& probe = Spawn(templateName, {0, -500, 0});
    auto* impact = probe.GetComponent<ProjectileImpact>();
    const int damage = impact ? impact->damage : 0;
    if (!impact) ADD_FAILURE() << templateName << " has no ProjectileImpact";
    sky::Destroy(&probe);
    return damage;
}

/// A bare enemy built in code as the templates build theirs: agent, kinematic capsule body, the
/// robot's animator controller, an audio source and a controller whose configured fields
/// `configure` sets before the object wakes; a detector child when `withDetector`.
template <class Configure>
AICharacterController& MakeEnemy(const glm::vec3& at, Configure&& configure, bool withDetector = false) {
    GameObject& go = GameObject::Create("Enemy");
    go.SetActive(false);
    go.SetTag("Enemy");
    go.GetTransform().SetPosition(at);
    go.AddComponent<NavMeshAgent>();
    go.AddComponent<Rigidbody>().isKinematic = true;
    auto& capsule = go.AddComponent<CapsuleCollider>();
    capsule.height = 2;
    capsule.center = {0, 1, 0};
    go.AddComponent<Animator>().controller =
        Runtime::Get().GetAssets().Load<AnimatorController>("EnemyRobotAnimator");
    go.AddComponent<AudioSource>();
    auto& ai = go.AddComponent<AICharacterController>();
    configure(ai);
    if (withDetector) {
        GameObject& child = GameObject::Create("Detector", &go.GetTransform());
        child.AddComponent<SphereCollider>().isTrigger = true;
        child.AddComponent<EnemyDetector>().AI = &ai;
    }
    go.SetActive(true);
    return ai;
}

}  // namespace sky::game::test
