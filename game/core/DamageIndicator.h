#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "kits/character/HealthController.h"

namespace sky::game {

/// The hero's hurt on the HUD. Every blow (Hurt, bound to the hero's damage event) flashes
/// `flash`, a full-screen tint, and shows `marker` on a ring of `markerRadius` around the middle
/// of the screen, on the side the blow came from as the main camera sees it (straight up is
/// ahead); the flash fades over `flashTime`, the marker over `markerTime`, and both then hide.
/// A blow from nowhere in particular flashes without a marker.
class DamageIndicator final : public Component {
public:
    /// Configured: the hero's health, which knows where blows come from.
    Ref<character::HealthController> health;
    /// Configured: the full-screen tint (its colour's opacity is driven).
    Ref<Image> flash;
    /// Configured: the direction marker, anchored at the middle of its parent.
    Ref<Image> marker;
    /// Configured: opacity of the flash at the blow.
    float flashAlpha = 0.45f;
    /// Configured: seconds the flash and the marker fade over.
    float flashTime = 0.4f;
    float markerTime = 1.2f;
    /// Configured: layout units from the middle of the screen to the marker.
    float markerRadius = 300;

    /// A blow was taken: flash, and point at where it came from.
    void Hurt();

protected:
    /// Checks the configured values and hides both.
    void Start() override;
    /// Fades both and keeps the marker turned toward the blow as the view turns.
    void Update() override;

private:
    void PlaceMarker();

    float flashLeft_ = 0;
    float markerLeft_ = 0;
    glm::vec3 source_{0};
};

}  // namespace sky::game
