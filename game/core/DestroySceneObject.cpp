/*
 * Checks each frame whether its object has left the player's surroundings, then destroys the root
 * and lowers the matching traffic counts. Nothing is removed here while there is no manager or
 * player to measure from. DestroyObject is a separate, delayed removal that leaves the counts
 * alone.
 */
#include "game/core/DestroySceneObject.h"

#include <glm/geometric.hpp>

#include "engine/core/Register.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky::game {

void DestroySceneObject::Update() {
    vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance();
    if (!traffic || !traffic->player) return;
    const float d = glm::distance(GetTransform().GetPosition(), traffic->player->GetPosition());
    // At the default 150, a member 160 units away stays while its body is visible; without a body,
    // distance alone decides.
    if (d <= clearDistance || (myBody && myBody->IsVisible())) return;
    if (myRoot) sky::Destroy(myRoot.Get());
    if (human) --traffic->currentPedestrians;
    if (vehicle) --traffic->currentVehicles;
    // Counted once: the root is gone by the end of this frame.
    SetEnabled(false);
}

void DestroySceneObject::DestroyObject(float t) { sky::Destroy(&GetGameObject(), t); }

SKY_REGISTER(DestroySceneObject, sky::Component) {
    type.Field("clearDistance", &DestroySceneObject::clearDistance)
        .Field("myRoot", &DestroySceneObject::myRoot)
        .Field("myBody", &DestroySceneObject::myBody)
        .Field("human", &DestroySceneObject::human)
        .Field("vehicle", &DestroySceneObject::vehicle)
        .Op("DestroyObject", &DestroySceneObject::DestroyObject);
}

}  // namespace sky::game
