/*
 * Spawns one projectile per call at the spawn point's current pose, or nothing when either
 * reference is empty; it gives the copy no motion, which is left to the template.
 */
#include "game/powers/RangeAttackController.h"

#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace sky::game {

void RangeAttackController::RangeAttack() {
    Template* prefab = projectilePrefab.Get();
    const Transform* at = spawnPoint.Get();
    if (prefab && at) prefab->Instantiate(at->GetPosition(), at->GetRotation());
}

SKY_REGISTER(RangeAttackController, sky::Component) {
    type.Field("spawnPoint", &RangeAttackController::spawnPoint)
        .Field("projectilePrefab", &RangeAttackController::projectilePrefab)
        .Op("RangeAttack", &RangeAttackController::RangeAttack);
}

}  // namespace sky::game
