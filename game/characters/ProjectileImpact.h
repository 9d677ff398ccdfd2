#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::game {

/// What an enemy projectile does on impact: the first solid collider it meets that is not of the
/// shooter's kind stops it; when that collider is part of something with the target tag and a
/// health, the health loses `damage`, dealt from back along the shot's flight (so the target
/// knows which way it was hit), and a copy of `impactEffect` is left where it struck. Unspent
/// projectiles expire after `lifeTime`. A spent or
/// expired projectile leaves at the end of the frame: back to its pool when it came from one,
/// otherwise destroyed.
class ProjectileImpact final : public Component {
public:
    /// Configured: health taken from the target.
    int damage = 5;
    /// Configured: tag of what is hurt (on the health's object).
    std::string targetTag = "Player";
    /// Configured: colliders of objects with this tag (or under a root with it) are flown through.
    std::string ownerTag = "Enemy";
    /// Configured: seconds before an unspent projectile removes itself.
    float lifeTime = 4;
    /// Configured: the effect made where the projectile strikes (none: no effect).
    Ref<Template> impactEffect;
    /// Run-time: the template this copy was made from when a ProjectilePool made it.
    const Template* pool = nullptr;

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

protected:
    /// Every flight starts unspent with its whole lifeTime.
    void OnEnable() override;
    /// Counts the flight down; a spent or expired projectile leaves.
    void LateUpdate() override;

private:
    void Hit(Collider& other);

    bool spent_ = false;
    float timeLeft_ = 0;
};

}  // namespace sky::game
