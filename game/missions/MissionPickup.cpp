/*
 * Turns a tagged trigger contact, or a bound Collect call, into one unit of mission progress and
 * then destroys the object that carried it.
 */
#include "game/missions/MissionPickup.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "game/missions/MissionManager.h"

namespace sky::game {

void MissionPickup::OnTriggerEnter(Collider& other) {
    if (other.CompareTag(collectorTag)) Collect();
}

void MissionPickup::Collect() {
    if (collected_) return;
    // Set before the event runs, so a listener that calls Collect again returns at once instead of
    // counting twice.
    collected_ = true;
    onCollect.Invoke();
    if (MissionManager::Ins) MissionManager::Ins->EnemyKilled();
    sky::Destroy(&GetGameObject());
}

SKY_REGISTER(MissionPickup, sky::Component) {
    type.Field("collectorTag", &MissionPickup::collectorTag)
        .Field("onCollect", &MissionPickup::onCollect)
        .ReadOnly("collected", &MissionPickup::IsCollected)
        .Op("Collect", &MissionPickup::Collect);
}

}  // namespace sky::game
