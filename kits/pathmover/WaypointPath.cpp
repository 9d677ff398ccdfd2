/*
 * Collects a path's waypoints in world space and measures the polyline through them. Both results
 * are worked out anew on each call, so they follow the transforms as they stand at that moment.
 */
#include "kits/pathmover/WaypointPath.h"

#include <glm/geometric.hpp>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace sky::pathmover {

std::vector<glm::vec3> WaypointPath::GetWorldPoints() const {
    std::vector<glm::vec3> out;
    const Transform& t = GetTransform();
    if (t.GetChildCount() > 0) {
        for (int i = 0; i < t.GetChildCount(); ++i) out.push_back(t.GetChild(i).GetPosition());
    } else {
        for (const glm::vec3& p : points) out.push_back(t.TransformPoint(p));
    }
    return out;
}

float WaypointPath::GetLength() const {
    const auto pts = GetWorldPoints();
    float length = 0;
    // Starting at 1 pairs a point with its predecessor, so zero or one waypoint gives length 0.
    for (size_t i = 1; i < pts.size(); ++i) length += glm::distance(pts[i - 1], pts[i]);
    return length;
}

SKY_REGISTER(WaypointPath, sky::Component) { type.Field("points", &WaypointPath::points); }

}  // namespace sky::pathmover
