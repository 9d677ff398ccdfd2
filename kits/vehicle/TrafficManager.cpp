#include "kits/vehicle/TrafficManager.h"

#include <algorithm>

#include "engine/assets/Template.h"
#include "engine/foundation/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Register.h"
#include "kits/vehicle/RoadPath.h"

namespace sky::vehicle {
namespace {
Ref<TrafficManager> instance;
}  // namespace

TrafficManager* TrafficManager::Instance() {
    return instance.Get();
}

void TrafficManager::Awake() {
    instance = this;
    if (minSpawnDistance < 0 || maxSpawnDistance < minSpawnDistance) {
        Log::Error("{}: TrafficManager spawn ring {}..{} is not 0 <= min <= max; using {}..{}",
                   GetGameObject().GetPath(), minSpawnDistance, maxSpawnDistance,
                   std::max(minSpawnDistance, 0.f), std::max(minSpawnDistance, maxSpawnDistance));
        minSpawnDistance = std::max(minSpawnDistance, 0.f);
        maxSpawnDistance = std::max(minSpawnDistance, maxSpawnDistance);
    }
}

void TrafficManager::Start() {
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
        .Field("roadPaths", &TrafficManager::roadPaths);
}

}  // namespace sky::vehicle
