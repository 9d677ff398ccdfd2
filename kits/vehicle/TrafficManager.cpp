/*
 * Holds the shared traffic settings and counts, and gives other code access to them through one
 * static reference. Validate checks the configured distances, Awake makes this object the current
 * instance, and Start looks for a player if none was configured. The counts are not changed here;
 * the code that creates or removes traffic keeps them right.
 */
#include "kits/vehicle/TrafficManager.h"

#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "kits/vehicle/RoadPath.h"

namespace sky::vehicle {
namespace {
// Set only in Awake, so when the latest manager goes away an earlier one does not take its place.
Ref<TrafficManager> instance;
}  // namespace

TrafficManager* TrafficManager::Instance() {
    return instance.Get();
}

void TrafficManager::Validate(LoadContext& ctx) {
    // Equal limits pass and leave a ring of zero width; 120..40 fails.
    if (minSpawnDistance < 0 || maxSpawnDistance < minSpawnDistance)
        ctx.FailAt("maxSpawnDistance", fmt::format("the spawn ring {}..{} is not 0 <= min <= max", minSpawnDistance,
                                                   maxSpawnDistance));
    // With dummyDistance at 0 the fullDistance check is skipped, since no vehicle becomes a dummy
    // then. Otherwise 90 with 75 passes, and 90 with 100 fails.
    if (dummyDistance < 0)
        ctx.FailAt("dummyDistance", fmt::format("{} is below 0 (0 keeps all traffic full)", dummyDistance));
    else if (dummyDistance > 0 && (fullDistance < 0 || fullDistance > dummyDistance))
        ctx.FailAt("fullDistance",
                   fmt::format("{} is not 0 to dummyDistance ({})", fullDistance, dummyDistance));
}

void TrafficManager::Awake() { instance = this; }

void TrafficManager::Start() {
    // A configured player wins over the tag search. The search runs once; if it finds nobody,
    // player stays empty and the traffic creator makes nothing until something sets it.
    if (player) return;
    if (GameObject* hero = GameObject::FindWithTag("Player")) player = &hero->GetTransform();
}

SKY_REGISTER(TrafficManager, sky::Component) {
    type.Field("player", &TrafficManager::player)
        .Field("heroCamera", &TrafficManager::heroCamera)
        .Field("vehicleCamera", &TrafficManager::vehicleCamera)
        .Field("currentPedestrians", &TrafficManager::currentPedestrians)
        .Field("currentVehicles", &TrafficManager::currentVehicles)
        .Field("currentEnemies", &TrafficManager::currentEnemies)
        .Field("maxPedestrians", &TrafficManager::maxPedestrians)
        .Field("maxVehicles", &TrafficManager::maxVehicles)
        .Field("maxEnemy", &TrafficManager::maxEnemy)
        .Field("pedestrianPrefabs", &TrafficManager::pedestrianPrefabs)
        .Field("vehiclePrefabs", &TrafficManager::vehiclePrefabs)
        .Field("enemyPrefabs", &TrafficManager::enemyPrefabs)
        .Field("minSpawnDistance", &TrafficManager::minSpawnDistance)
        .Field("maxSpawnDistance", &TrafficManager::maxSpawnDistance)
        .Field("roadPaths", &TrafficManager::roadPaths)
        .Field("dummyDistance", &TrafficManager::dummyDistance)
        .Field("fullDistance", &TrafficManager::fullDistance);
}

}  // namespace sky::vehicle
