#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::character {
class HealthController;
}

namespace sky::game {

/// Added to a yanked car: the car's first touch of the ground lights a one-second fuse, after
/// which it explodes (its ExplodeSceneObject). Later contacts change nothing.
class DamageCar final : public Component {
public:
    /// Run-time: the health among the car's children, found at creation.
    Ref<character::HealthController> vHealth;
    /// The ground contact has been handled.
    bool isTriggered = false;

    /// Explodes the car now.
    void InvokeDestroy();

    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Awake() override;
};

}  // namespace sky::game
