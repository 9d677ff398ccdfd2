/*
 * Makes a component's object known to the HUD by entering it in the WaypointRegistry while
 * enabled, and supplies the world point to mark.
 */
#include "kits/hudnav/HudWaypoint.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "kits/hudnav/WaypointRegistry.h"

namespace sky::hudnav {

glm::vec3 HudWaypoint::GetTargetPosition() const {
    return GetTransform().GetPosition() + offset;
}

void HudWaypoint::Validate(LoadContext& ctx) {
    // Written as a negation so that NaN fails too, since it compares false with everything; 0
    // passes.
    if (!(range >= 0)) ctx.FailAt("range", fmt::format("{} is not a distance", range));
}

void HudWaypoint::OnEnable() {
    WaypointRegistry::Get().Add(*this);
}

void HudWaypoint::OnDisable() {
    // TryGet, unlike Get, allows for the registry being gone when the waypoint is disabled.
    if (WaypointRegistry* registry = WaypointRegistry::TryGet()) registry->Remove(*this);
}

SKY_REGISTER(HudWaypoint, sky::Component) {
    type.Field("icon", &HudWaypoint::icon)
        .Field("color", &HudWaypoint::color)
        .Field("showDistance", &HudWaypoint::showDistance)
        .Field("range", &HudWaypoint::range)
        .Field("offset", &HudWaypoint::offset);
}

}  // namespace sky::hudnav
