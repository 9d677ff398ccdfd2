/*
 * Turns a walk into the trigger into a pending vehicle reward, stored under a key and mirrored in
 * the game manager's fields.
 */
#include "game/core/RewardVehicleGiver.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "engine/store/Store.h"
#include "game/core/GameManager.h"

namespace sky::game {

void RewardVehicleGiver::OnTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::Ins.Get();
    if (!gm) return;  // a giver outside the play scene offers nothing
    if (other.CompareTag("Player") && gm->eventRewardVehicle) gm->eventRewardVehicle->Invoke();
    // Indexed by the value of Vehicle, so the order must match the enum: bikes first, then cars.
    static constexpr const char* kKeys[] = {"PlayerBikeId3", "PlayerBikeId4", "PlayerBikeId5",
                                            "PlayerCarId3",  "PlayerCarId4",  "PlayerCarId5"};
    const int kind = static_cast<int>(CurrentVehicle);
    const bool car = kind >= static_cast<int>(Vehicle::car3);
    // Numbering restarts at 1 for each kind, and cars add 10 in index1 to stay distinct: bike4 (1)
    // gives value 2 and index1 2, car4 (4) gives value 2 and index1 12.
    const int value = kind % 3 + 1;
    Store::Get().SetInt(kKeys[kind], value);
    gm->isBike = !car;
    gm->isCar = car;
    gm->index1 = car ? 10 + value : value;
}

SKY_REGISTER(RewardVehicleGiver, sky::Component) {
    type.Field("CurrentVehicle", &RewardVehicleGiver::CurrentVehicle);
}

}  // namespace sky::game
