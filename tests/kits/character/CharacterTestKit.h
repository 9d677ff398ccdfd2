#pragma once
// Builders shared by the character kit tests: a ground, walls, a hero and dummy targets.
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/reflect/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "kits/character/HealthController.h"
#include "kits/character/StaminaController.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/character/ThirdPersonInput.h"
#include "support/TestWorld.h"

namespace sky::character::testkit {

/// A static box.
inline BoxCollider& MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                            const std::string& tag = "Untagged") {
    GameObject& go = GameObject::Create(name);
    go.SetTag(tag);
    go.GetTransform().SetPosition(position);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
}

/// A flat ground whose top is at y = 0.
inline void MakeGround() {
    MakeBox("Ground", {0, -0.5f, 0}, {200, 1, 200}, "Ground");
}

/// A character standing with its feet at `feet`: a dynamic body, a 1.8 high capsule, health
/// and stamina, the controller and the input handler.
inline GameObject& MakeHero(const glm::vec3& feet = {0, 0, 0}, const std::string& name = "Hero") {
    GameObject& go = GameObject::Create(name);
    go.SetTag("Player");
    go.GetTransform().SetPosition(feet);
    go.AddComponent<Rigidbody>().mass = 70;
    auto& capsule = go.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 0.9f, 0});
    go.AddComponent<HealthController>();
    go.AddComponent<StaminaController>();
    go.AddComponent<ThirdPersonController>();
    go.AddComponent<ThirdPersonInput>();
    return go;
}

/// A controller with `parameters` and one looping "Idle" state, checked as a loaded one is;
/// `error` says why when it is not valid.
inline bool MakeIdleController(AnimatorController& controller, std::vector<AnimatorParameter> parameters,
                               std::string& error) {
    controller.parameters = std::move(parameters);
    AnimatorLayer layer;
    layer.name = "Base";
    layer.states.push_back(AnimatorState{"Idle", 1, 1, true});
    controller.layers.push_back(layer);
    LoadContext ctx("test controller");
    const bool ok = controller.Prepare(ctx);
    error = ctx.Error();
    return ok;
}

/// A static target with health: a box collider on the object itself.
inline HealthController& MakeDummy(const std::string& name, const glm::vec3& position, int maxHealth = 100) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<BoxCollider>().SetSize({0.8f, 1.8f, 0.8f});
    auto& health = go.AddComponent<HealthController>();
    health.maxHealth = maxHealth;
    health.ResetHealth();
    return health;
}

/// Reads the content's build order and loads its first scene now.
inline bool LoadFirstScene(sky::test::TestWorld& world, std::string& error) {
    SceneManager& scenes = world.Rt().GetSceneManager();
    return scenes.ReadBuildOrder(error) && scenes.LoadNow(0, error);
}

}  // namespace sky::character::testkit
