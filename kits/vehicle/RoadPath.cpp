/*
 * Serves a road's waypoints as world positions and steps through their order. Child transforms,
 * when there are any, replace the points list, and LinePoint hides which source is used.
 * GetWaypoint shifts that line sideways into the lane, and FindNearest measures against the
 * shifted points.
 */
#include "kits/vehicle/RoadPath.h"

#include <glm/geometric.hpp>

#include <limits>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace sky::vehicle {

int RoadPath::GetWaypointCount() const {
    const int children = GetTransform().GetChildCount();
    return children > 0 ? children : static_cast<int>(points.size());
}

int RoadPath::Wrap(int index) const {
    const int count = GetWaypointCount();
    if (count == 0) return 0;
    // In C++ the remainder keeps the sign of the index, hence the second step: with 4 waypoints,
    // -1 stays -1, then becomes 3.
    return ((index % count) + count) % count;
}

glm::vec3 RoadPath::LinePoint(int index) const {
    const Transform& t = GetTransform();
    if (t.GetChildCount() > 0) return t.GetChild(Wrap(index)).GetPosition();
    if (points.empty()) return t.GetPosition();
    return t.TransformPoint(points[static_cast<size_t>(Wrap(index))]);
}

glm::vec3 RoadPath::GetWaypoint(int index) const {
    const int count = GetWaypointCount();
    const glm::vec3 here = LinePoint(index);
    if (laneOffset == 0 || count < 2) return here;
    // The lane runs along the mean of the two road segments that meet here.
    const int i = Wrap(index);
    // At the end of an open path the point itself stands in for the missing neighbour; Wrap would
    // otherwise fetch the opposite end and skew the lane.
    const bool hasPrev = loop || i > 0;
    const bool hasNext = loop || i + 1 < count;
    const glm::vec3 prev = hasPrev ? LinePoint(i - 1) : here;
    const glm::vec3 next = hasNext ? LinePoint(i + 1) : here;
    glm::vec3 along = next - prev;
    along.y = 0;
    // Neighbours at the same flat spot give no direction, and normalizing a zero vector would
    // divide by zero.
    if (glm::dot(along, along) < 1e-8f) return here;
    along = glm::normalize(along);
    // Heading +Z, (0, 0, 1), gives (1, 0, 0), so a positive offset lies to the right.
    return here + glm::vec3(along.z, 0, -along.x) * laneOffset;
}

int RoadPath::GetNextIndex(int index) const {
    const int count = GetWaypointCount();
    if (count == 0) return -1;
    const int i = Wrap(index);
    if (i + 1 < count) return i + 1;
    return loop ? 0 : -1;
}

int RoadPath::FindNearest(const glm::vec3& position) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < GetWaypointCount(); ++i) {
        glm::vec3 d = GetWaypoint(i) - position;
        d.y = 0;
        const float distance = glm::dot(d, d);
        // Strictly less, so the lowest index wins a tie; with no waypoints the result stays -1.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

SKY_REGISTER(RoadPath, sky::Component) {
    type.Field("points", &RoadPath::points)
        .Field("laneOffset", &RoadPath::laneOffset)
        .Field("loop", &RoadPath::loop)
        .ReadOnly("waypointCount", &RoadPath::GetWaypointCount);
}

}  // namespace sky::vehicle
