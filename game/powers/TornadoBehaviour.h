#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::pathmover {
class WaypointPath;
}

namespace sky::game {

/// On a tornado effect: every draggable character it touches (one with a rigid body and an
/// IDraggable) is swept along the tornado's waypoint path.
class TornadoBehaviour final : public Component {
public:
    /// Configured: the path victims are carried along.
    Ref<pathmover::WaypointPath> pathManager;

    /// Drags what the contact's object is, when it has a rigid body and an IDraggable.
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace sky::game
