#pragma once
// Builders shared by the character kit tests beyond the common ones: dummy targets and animator
// controllers.
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "kits/character/HealthController.h"

namespace sky::character::testkit {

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

}  // namespace sky::character::testkit
