/*
 * Passes what enters the trigger to its own IDraggable along with the tornado's path, so the
 * victim decides how it is carried.
 */
#include "game/powers/TornadoBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/powers/IDraggable.h"
#include "kits/pathmover/WaypointPath.h"

namespace sky::game {

void TornadoBehaviour::OnTriggerEnter(Collider& other) {
    GameObject& go = other.GetGameObject();
    // The body and the IDraggable are looked up on the collider's own object, not on its parents.
    if (!go.GetComponent<Rigidbody>()) return;
    if (auto* draggable = go.GetComponent<IDraggable>()) draggable->Drag(pathManager.Get());
}

SKY_REGISTER(TornadoBehaviour, sky::Component) {
    type.Field("pathManager", &TornadoBehaviour::pathManager);
}

}  // namespace sky::game
