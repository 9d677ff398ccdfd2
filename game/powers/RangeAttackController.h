#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::game {

/// On the hero: the ranged shot.
class RangeAttackController final : public Component {
public:
    /// Configured: where the shot leaves from, and which way.
    Ref<Transform> spawnPoint;
    /// Configured: the projectile.
    Ref<Template> projectilePrefab;

    /// A copy of the projectile at the spawn point's position and rotation.
    void RangeAttack();
};

}  // namespace sky::game
