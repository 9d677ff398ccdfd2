#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Color.h"
#include "engine/ui/Sprite.h"

namespace sky::hudnav {

/// A place the HUD points at: while live (object active, component enabled) every HudNavigator
/// draws a marker for it, tinted `color`, with the distance from the player when `showDistance`.
class HudWaypoint final : public Component {
public:
    /// The world point the marker points at.
    [[nodiscard]] glm::vec3 GetTargetPosition() const;

    /// Picture of the marker; a plain tinted square without one.
    Ref<Sprite> icon;
    /// Tint of the marker's picture.
    Color color = Color::White();
    /// The marker carries a label with the distance from the player.
    bool showDistance = true;
    /// The marker hides when the player is farther than this; 0 shows it at any distance.
    float range = 0;
    /// Offset of the marked point from the object, in world axes (above a head, say).
    glm::vec3 offset{0};

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Joins the waypoint registry.
    void OnEnable() override;
    /// Leaves the registry; navigators remove its marker.
    void OnDisable() override;
};

}  // namespace sky::hudnav
