#pragma once
#include "engine/core/Component.h"
#include "game/powers/IDraggable.h"

namespace sky::game {

/// On pedestrians: the tornado's way in. A drag kills the pedestrian (its ragdoll death) and
/// carries the body along the path; once a drag has ended, further drags are ignored.
class NPCDraggable final : public Component, public IDraggable {
public:
    /// Run-time: a drag has ended.
    bool isDragged = false;

    /// Dies and is carried along `path` by a path mover added for it (nothing without a path).
    void Drag(pathmover::WaypointPath* path) override;
    /// Sets isDragged.
    void EndDrag() override;
};

}  // namespace sky::game
