#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// On a projectile template: launches its rigid body once, at creation, by a force along its
/// forward axis.
class ProjectileSpeed final : public Component {
public:
    /// Configured: the force (not an impulse), newtons.
    float speed = 1000;

protected:
    void Awake() override;
};

}  // namespace sky::game
