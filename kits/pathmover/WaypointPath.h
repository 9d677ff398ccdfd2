#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"

namespace sky::pathmover {

/// A waypoint path: its points are the world positions of its child objects, in child order,
/// or the explicit `points` (local to this object) when there are no children.
class WaypointPath final : public Component {
public:
    std::vector<glm::vec3> points;

    /// Waypoints in world space.
    [[nodiscard]] std::vector<glm::vec3> GetWorldPoints() const;
    /// Length of the polyline through the waypoints.
    [[nodiscard]] float GetLength() const;
};

}  // namespace sky::pathmover
