#pragma once

namespace sky::pathmover {
class WaypointPath;
}

namespace sky::game {

/// Something the tornado can carry along a waypoint path.
class IDraggable {
public:
    virtual ~IDraggable() = default;
    /// Be carried along `path`.
    virtual void Drag(pathmover::WaypointPath* path) = 0;
    /// The carrying has ended.
    virtual void EndDrag() = 0;
};

}  // namespace sky::game
