/*
 * Shifts an object by a fixed offset with its renderers off during the move, and returns it to its
 * starting place on enabling. Awake has to record that place before OnEnable uses it.
 */
#include "game/core/Teleport.h"

#include <vector>

#include "engine/core/Register.h"
#include "engine/render/Renderer.h"

namespace sky::game {

void Teleport::Awake() {
    startPos = GetTransform().GetPosition();
}

void Teleport::OnEnable() {
    GetTransform().SetPosition(startPos);
}

void Teleport::CustomTeleport() {
    // Only the renderers that were on are switched back on: a hidden part stays hidden.
    std::vector<Renderer*> switched;
    for (Renderer* r : GetGameObject().GetComponentsInChildren<Renderer>()) {
        if (!r->IsEnabled()) continue;
        r->SetEnabled(false);
        switched.push_back(r);
    }
    // Range is added along the world axes, whatever way the object faces, and repeated calls add
    // up until the next enabling.
    GetTransform().SetPosition(GetTransform().GetPosition() + Range);
    for (Renderer* r : switched)
        r->SetEnabled(true);
}

SKY_REGISTER(Teleport, sky::Component) {
    type.Field("Range", &Teleport::Range)
        .Field("startPos", &Teleport::startPos)
        .Op("CustomTeleport", &Teleport::CustomTeleport);
}

}  // namespace sky::game
