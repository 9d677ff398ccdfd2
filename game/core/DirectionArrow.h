#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky::game {

/// HUD arrow that points from the player side towards the current target, with an optional
/// distance read-out. The first arrow created is the one the checkpoint chain steers.
class DirectionArrow final : public Component {
public:
    /// The first arrow created; a later one does not replace it while it exists.
    static inline Ref<DirectionArrow> ins;

    /// The arrow image; the image on this object when not configured.
    Ref<Image> arrow;
    /// Frame of reference: the direction is taken in this transform's local space.
    Ref<Transform> source;
    /// Current target; nothing is drawn or updated while it (or the source) is missing.
    Ref<Transform> destination;
    /// Point the distance is measured from.
    Ref<Transform> arrowDistFrom;
    /// Last target position in the source's local space.
    glm::vec3 dir{0};
    /// Show the distance read-out.
    bool distance = false;
    /// Distance read-out: whole units, digits only.
    Ref<Text> txtDist;
    /// Last distance, world units.
    float dist = 0;
    /// Last arrow angle, degrees.
    float rot = 0;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace sky::game
