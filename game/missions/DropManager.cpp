/*
 * Answers trigger contacts by tag, in one of two roles set by flags. The vehicle role reports a
 * win to GameManager once; the player role switches the objects held by
 * missionCarCollectionManager and starts a routine that swaps the offer for the cutscene. Both
 * managers are reached through static references that may be empty.
 */
#include "game/missions/DropManager.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/missions/MissionManager.h"
#include "game/missions/missionCarCollectionManager.h"

namespace sky::game {

void DropManager::OnTriggerEnter(Collider& other) {
    if (IsVehicle && other.CompareTag(garageTag)) Deliver();
    if (IsPlayer && other.CompareTag(carTag)) OfferCarMission();
}

void DropManager::Deliver() {
    if (delivered_) return;
    // Set before the GameManager lookup, so a delivery without a manager also uses up the one
    // attempt and warns once.
    delivered_ = true;
    if (MissionManager::Ins && MissionManager::Ins->hudWin) MissionManager::Ins->hudWin->SetActive(false);
    if (!GameManager::Ins) {
        Log::Warning("DropManager \"{}\": no GameManager to win the level", GetGameObject().GetPath());
        return;
    }
    GameManager::Ins->LevelUp(0);
}

void DropManager::OfferCarMission() {
    missionCarCollectionManager* m = missionCarCollectionManager::ins.Get();
    if (!m) {
        Log::Warning("DropManager \"{}\": no missionCarCollectionManager in the scene",
                     GetGameObject().GetPath());
        return;
    }
    if (m->OfferMissionCanvas) m->OfferMissionCanvas->SetActive(true);
    if (m->CarSitobject) m->CarSitobject->SetActive(false);
    if (m->GaragePark) m->GaragePark->SetActive(true);
    StartRoutine(StartCarMission());
}

Routine DropManager::StartCarMission() {
    co_await Wait(3);
    // Looked up again, since the manager found before the wait may be gone by now.
    missionCarCollectionManager* m = missionCarCollectionManager::ins.Get();
    if (!m) co_return;
    // Each object is optional; a missing one is skipped and the rest still switch.
    if (m->OfferMissionCanvas) m->OfferMissionCanvas->SetActive(false);
    if (m->cinematicObject) m->cinematicObject->SetActive(true);
}

SKY_REGISTER(DropManager, sky::Component) {
    type.Field("IsPlayer", &DropManager::IsPlayer)
        .Field("carTag", &DropManager::carTag)
        .Field("IsVehicle", &DropManager::IsVehicle)
        .Field("garageTag", &DropManager::garageTag);
}

}  // namespace sky::game
