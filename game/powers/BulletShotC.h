#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::game {

/// On a bullet template: flies straight (no physics) for `duration` seconds; the first trigger
/// contact with a collider tagged "Human" or "Enemy" leaves the hit effect there and ends the
/// bullet. Anything else is flown through. It hurts nothing itself (see EffectDamage).
class BulletShotC final : public Component {
public:
    /// Configured: units per second.
    float Speed = 20;
    /// Configured: flight direction in the bullet's own axes.
    glm::vec3 relativeDirection{0, 0, 1};
    /// Configured: seconds before the bullet removes itself.
    float duration = 1;
    /// Configured: created where a hit collider is; may be empty.
    Ref<Template> hitEffect;

    /// A "Human" or "Enemy" collider ends the flight with the hit effect; others are flown through.
    void OnTriggerEnter(Collider& other) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace sky::game
