#include "kits/hudnav/HudWaypoint.h"

#include <cmath>

#include "engine/foundation/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Register.h"
#include "kits/hudnav/WaypointRegistry.h"

namespace sky::hudnav {

glm::vec3 HudWaypoint::GetTargetPosition() const {
    return GetTransform().GetPosition() + offset;
}

void HudWaypoint::Awake() {
    if (std::isfinite(range) && range >= 0) return;
    Log::Error("HudWaypoint \"{}\": range {} is not a distance; showing it at any distance",
               GetGameObject().GetPath(), range);
    range = 0;
}

void HudWaypoint::OnEnable() {
    WaypointRegistry::Get().Add(*this);
}

void HudWaypoint::OnDisable() {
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
