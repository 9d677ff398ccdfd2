#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"
#include "engine/physics/Physics.h"

namespace sky::character {

/// Ranged combat: each shot casts a ray (from the centre of the main camera's view, or from the
/// character's chest along its forward axis) and damages the health of the first solid thing it
/// meets, if that thing has one. Switched on and off through the component's enabled flag.
class ShooterManager final : public Component {
public:
    /// Configured: length of the shot ray.
    float range = 100;
    /// Configured: health taken by a hit.
    int damage = 20;
    /// Configured: layers the shot ray can hit.
    int shootLayers = Physics::kDefaultRaycastLayers;
    /// Configured: seconds between two shots.
    float fireInterval = 0.25f;
    /// Configured: aim through the centre of the main camera's view; false, or without a main
    /// camera: from `aimHeight` above the pivot along the object's forward axis.
    bool aimFromCamera = true;
    /// Configured: height of the ray's start above the pivot when not aiming from the camera.
    float aimHeight = 1.4f;
    /// Invoked on every shot with the object whose health was damaged, or null for a miss.
    Event<GameObject*> onShot;

    /// Fires one shot unless disabled, dead, busy in a custom action or still reloading; true
    /// when a shot was fired.
    bool Shoot();
    /// Whether the latest shot hit something solid, and where.
    [[nodiscard]] bool HasLastHit() const { return lastHit_; }
    [[nodiscard]] glm::vec3 GetLastHitPoint() const { return lastHitPoint_; }

private:
    double readyAt_ = 0;
    bool lastHit_ = false;
    glm::vec3 lastHitPoint_{0};
};

}  // namespace sky::character
