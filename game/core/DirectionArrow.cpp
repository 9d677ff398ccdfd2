/*
 * Turns the target's position into an arrow angle and a distance text each frame. The angle comes
 * from the source's local space, so the arrow also swings when only the source turns, while the
 * distance is measured from a separate point.
 */
#include "game/core/DirectionArrow.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <string>

#include "engine/core/Register.h"

namespace sky::game {

void DirectionArrow::Awake() {
    if (!ins) ins = this;
    if (!arrow) arrow = GetComponent<Image>();
}

void DirectionArrow::Update() {
    if (!destination || !source) return;
    const glm::vec3 target = destination->GetPosition();
    dir = source->InverseTransformPoint(target);
    // Height plays no part. A target straight ahead, dir (0, 0, 5), gives 0 - 180 = -180; one to
    // the right, (5, 0, 0), gives 90 - 180 = -90.
    rot = glm::degrees(std::atan2(dir.x, dir.z)) - 180.f;
    // Turned over on its vertical axis, then spun in the screen plane towards the target.
    if (arrow) arrow->GetTransform().SetLocalRotation(Transform::EulerToQuat({0, 180, rot}));
    if (!distance || !arrowDistFrom) return;
    dist = glm::distance(arrowDistFrom->GetPosition(), target);
    // Rounded down: 12.9 units read as 12.
    if (txtDist) txtDist->text = std::to_string(static_cast<long>(std::floor(dist)));
}

SKY_REGISTER(DirectionArrow, sky::Component) {
    type.Static("ins", &DirectionArrow::ins)
        .Field("arrow", &DirectionArrow::arrow)
        .Field("source", &DirectionArrow::source)
        .Field("destination", &DirectionArrow::destination)
        .Field("arrowDistFrom", &DirectionArrow::arrowDistFrom)
        .Field("dir", &DirectionArrow::dir)
        .Field("distance", &DirectionArrow::distance)
        .Field("txtDist", &DirectionArrow::txtDist)
        .Field("dist", &DirectionArrow::dist)
        .Field("rot", &DirectionArrow::rot);
}

}  // namespace sky::game
