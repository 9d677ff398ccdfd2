/*
 * Turns a pedestrian into a body carried along a waypoint path. Drag kills the pedestrian, adds a
 * path mover set up for the ride and starts it; the mover's end event leads back to EndDrag, which
 * closes the object to later drags.
 */
#include "game/powers/NPCDraggable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "kits/pathmover/PathMover.h"
#include "kits/pathmover/WaypointPath.h"
#include "kits/vehicle/PedestrianControl.h"

namespace sky::game {
namespace {

constexpr float kDragSpeed = 10;

}  // namespace

void NPCDraggable::Drag(pathmover::WaypointPath* path) {
    // A tornado whose path is gone has nowhere to carry anyone.
    if (isDragged || !path) return;
    // An object without a PedestrianControl is still carried, just without the death.
    if (auto* control = GetComponent<vehicle::PedestrianControl>()) control->Die();
    auto& mover = GetGameObject().AddComponent<pathmover::PathMover>();
    mover.moveToPath = true;
    mover.speed = kDragSpeed;
    mover.ease = Ease::OutQuad;
    mover.lockRotation = static_cast<int>(pathmover::LockAxis::X);
    mover.path = path;
    mover.StartMove();
    Ref<NPCDraggable> self(this);
    // The listener holds a Ref instead of a bare this, so an end event that comes after this
    // component is gone does nothing.
    mover.movementEnd.AddListener([self] {
        if (self) self->EndDrag();
    });
}

void NPCDraggable::EndDrag() {
    isDragged = true;
}

SKY_REGISTER(NPCDraggable, sky::Component) {
    type.Field("isDragged", &NPCDraggable::isDragged)
        .Op("Drag", &NPCDraggable::Drag)
        .Op("EndDrag", &NPCDraggable::EndDrag);
}

}  // namespace sky::game
