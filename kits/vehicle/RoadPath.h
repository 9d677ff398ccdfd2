#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"

namespace sky::vehicle {

/// A road for AI vehicles: waypoints at the world positions of its child objects, in child order,
/// or the explicit `points` (local to this object) when it has no children. Vehicles drive
/// `laneOffset` units to the right of the line, so one line serves a lane each way.
class RoadPath final : public Component {
public:
    /// Local waypoints, used when the object has no children.
    std::vector<glm::vec3> points;
    /// Units to the right of the direction of travel (negative: to the left).
    float laneOffset = 0;
    /// The last waypoint leads back to the first.
    bool loop = true;

    /// Number of waypoints.
    [[nodiscard]] int GetWaypointCount() const;
    /// World position of waypoint `index` (wrapped into range), shifted onto the lane.
    [[nodiscard]] glm::vec3 GetWaypoint(int index) const;
    /// The waypoint after `index`: wraps on a loop, -1 past the end of an open road.
    [[nodiscard]] int GetNextIndex(int index) const;
    /// Index of the waypoint nearest `position` (flat distance), -1 without waypoints.
    [[nodiscard]] int FindNearest(const glm::vec3& position) const;

private:
    [[nodiscard]] glm::vec3 LinePoint(int index) const;
    [[nodiscard]] int Wrap(int index) const;
};

}  // namespace sky::vehicle
