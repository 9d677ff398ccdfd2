/*
 * Holds weakly referenced waypoints in the order they were added, and skips or clears out entries
 * whose waypoint no longer exists.
 */
#include "kits/hudnav/WaypointRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/runtime/Runtime.h"
#include "kits/hudnav/HudWaypoint.h"

namespace sky::hudnav {
namespace {
// Initialising this constant adds the module to the catalog at program start; its value is not
// read here.
const bool kRegistered = ModuleCatalog::Add<WaypointRegistry>(ModuleOrder::kWaypoints);
}  // namespace

void WaypointRegistry::GetWaypoints(std::vector<HudWaypoint*>& out) const {
    out.clear();
    for (const Ref<HudWaypoint>& ref : waypoints_)
        if (HudWaypoint* waypoint = ref.Get()) out.push_back(waypoint);
}

bool WaypointRegistry::Contains(const HudWaypoint& waypoint) const {
    return std::any_of(waypoints_.begin(), waypoints_.end(),
                       [&](const Ref<HudWaypoint>& w) { return w.Get() == &waypoint; });
}

void WaypointRegistry::Add(HudWaypoint& waypoint) {
    // Removing first keeps a waypoint from being listed twice; one added again moves to the end.
    Remove(waypoint);
    waypoints_.emplace_back(waypoint);
}

void WaypointRegistry::Remove(HudWaypoint& waypoint) {
    // Empty references are swept out on the same pass, so they do not pile up.
    std::erase_if(waypoints_, [&](const Ref<HudWaypoint>& w) { return !w || w.Get() == &waypoint; });
}

}  // namespace sky::hudnav
