#pragma once
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::character {
class HealthController;
}

namespace sky::game {

/// What a power's effect or projectile does to characters: on its first frame, `damage` to every
/// health of a `targetTag` character within `radius` of its centre (when `radius` is above 0),
/// and, when `onContact`, `damage` to each such character its trigger touches later. Each
/// character is hurt once per effect.
class EffectDamage final : public Component {
public:
    /// Configured: health taken from each character hit.
    int damage = 25;
    /// Configured: reach of the burst on the first frame; 0 for none.
    float radius = 0;
    /// Configured: centre of the burst in the effect's own axes.
    glm::vec3 offset{0};
    /// Configured: trigger contacts hurt too.
    bool onContact = false;
    /// Configured: tag of the characters hurt (on the health's object).
    std::string targetTag = "Enemy";

    /// With onContact, hurts what a solid collider touching the trigger is part of.
    void OnTriggerEnter(Collider& other) override;

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    void Start() override;

private:
    /// Hurts the health of what `other` is part of, unless it was hurt already.
    void Hit(const Collider& other);

    std::vector<Ref<character::HealthController>> hit_;
};

}  // namespace sky::game
