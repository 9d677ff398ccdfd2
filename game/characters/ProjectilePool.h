#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::game {

/// Spent enemy projectiles kept inactive for the next volley, so steady fire creates no objects.
/// The pool lives on its own object in the play scene, made on first use and gone with the scene;
/// a projectile whose pool is gone is destroyed as usual.
class ProjectilePool final : public Component {
public:
    /// A copy of `prefab`, active, at the pose, its body still: a kept one when there is one.
    static GameObject* Spawn(Template& prefab, const glm::vec3& position, const glm::quat& rotation);
    /// Takes back a spent copy of `prefab` (made by Spawn): deactivates it for reuse, or destroys
    /// it when no pool is left.
    static void Release(GameObject& copy, const Template* prefab);

    /// Copies waiting for reuse, all templates together.
    [[nodiscard]] size_t GetIdleCount() const;

private:
    static ProjectilePool& Get();
    std::vector<Ref<GameObject>>& IdleOf(const Template* prefab);

    static Ref<ProjectilePool> instance_;
    // Few kinds of projectile per scene: a short list beats a map.
    std::vector<std::pair<const Template*, std::vector<Ref<GameObject>>>> idle_;
};

}  // namespace sky::game
