#pragma once
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/Ref.h"

namespace sky::hudnav {

class HudWaypoint;

/// The live HUD waypoints, in the order they went live; navigators draw a marker for each.
class WaypointRegistry final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static WaypointRegistry& Get() { return *ModuleSlot<WaypointRegistry>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static WaypointRegistry* TryGet() { return ModuleSlot<WaypointRegistry>::instance; }

    /// The live waypoints, into `out` (cleared first; a caller keeps it to reuse its storage).
    void GetWaypoints(std::vector<HudWaypoint*>& out) const;
    /// True while the waypoint is live.
    [[nodiscard]] bool Contains(const HudWaypoint& waypoint) const;

    /// A waypoint goes live (its OnEnable).
    void Add(HudWaypoint& waypoint);
    /// A waypoint leaves (its OnDisable).
    void Remove(HudWaypoint& waypoint);

private:
    std::vector<Ref<HudWaypoint>> waypoints_;
};

}  // namespace sky::hudnav
