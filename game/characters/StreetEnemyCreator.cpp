/*
 * Adds street enemies to the city as a hook that the TrafficCreator runs. OnEnable installs Step
 * there and OnDisable removes it. Step counts the creator's enemyTimer to zero, then has Pick draw
 * a template and TryCreate look for a free navmesh point. The number of living enemies is shared
 * through the TrafficManager's currentEnemies, which TryCreate raises.
 */
#include "game/characters/StreetEnemyCreator.h"

#include <glm/gtc/quaternion.hpp>

#include <cstddef>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameManager.h"
#include "kits/vehicle/TrafficCreator.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky::game {

void StreetEnemyCreator::OnEnable() {
    if (!creator) creator = GetComponent<vehicle::TrafficCreator>();
    if (!creator) {
        Log::Error("StreetEnemyCreator on \"{}\": no TrafficCreator on its object; no street enemies",
                   GetGameObject().GetPath());
        return;
    }
    // The hook holds a Ref rather than a bare this, so a call after the component is destroyed
    // does nothing.
    creator->gameStep = [self = Ref<StreetEnemyCreator>(this)] {
        if (self) self->Step();
    };
}

void StreetEnemyCreator::OnDisable() {
    if (creator) creator->gameStep = nullptr;
}

void StreetEnemyCreator::Step() {
    vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance();
    vehicle::TrafficCreator* c = creator.Get();
    if (!c || !traffic || !c->createEnemies || traffic->enemyPrefabs.empty()) return;
    // The exact comparison with 0 works because the countdown below clamps to 0 instead of passing
    // it.
    if (c->enemyTimer == 0 && GameManager::enemySpawning) {
        if (Template* prefab = Pick(*traffic)) TryCreate(*prefab);
        // Restarts whether or not an enemy was created, so a failed attempt also waits the full
        // interval.
        c->enemyTimer = c->InstantiateTimeEnemy;
        return;
    }
    // Towards 0, landing on it exactly: while spawning is off the timer waits there.
    const float dt = Time::DeltaTime();
    // With 0.01 left and a frame of 0.016 the timer becomes 0, and the next step makes the
    // attempt. A negative timer climbs to 0 the same way.
    if (c->enemyTimer > 0)
        c->enemyTimer = c->enemyTimer > dt ? c->enemyTimer - dt : 0.f;
    else if (c->enemyTimer < 0)
        c->enemyTimer = c->enemyTimer < -dt ? c->enemyTimer + dt : 0.f;
}

Template* StreetEnemyCreator::Pick(const vehicle::TrafficManager& traffic) {
    int usable = 0;
    for (const Ref<Template>& prefab : traffic.enemyPrefabs)
        usable += prefab ? 1 : 0;
    // The flag limits this to one log line per component, since Pick runs again at every attempt.
    if (usable < static_cast<int>(traffic.enemyPrefabs.size()) && !reportedEmptyEntry_) {
        reportedEmptyEntry_ = true;
        Log::Error(
            "TrafficManager on \"{}\": {} of {} enemyPrefabs entries are empty; street enemies are "
            "drawn from the others",
            traffic.GetGameObject().GetPath(), traffic.enemyPrefabs.size() - static_cast<size_t>(usable),
            traffic.enemyPrefabs.size());
    }
    if (usable == 0) return nullptr;
    int pick = Random::Range(0, usable);
    // The pick counts down on filled entries alone. For A, empty, B there are 2 usable: a pick of
    // 1 passes A, skips the gap without counting it and returns B.
    for (const Ref<Template>& prefab : traffic.enemyPrefabs)
        if (prefab && pick-- == 0) return prefab.Get();
    return nullptr;
}

bool StreetEnemyCreator::IsCrowded(const glm::vec3& point) {
    // Trigger colliders are included, so a pedestrian or vehicle that has only a trigger nearby
    // still blocks the point.
    for (const Collider* c :
         Physics::OverlapSphere(point, kClearance, Physics::kAllLayers, QueryTriggerInteraction::Collide)) {
        // The tag may sit on the root while the collider belongs to a child, so both objects are
        // tested.
        const GameObject* owners[] = {&c->GetGameObject(), &c->GetTransform().GetRoot().GetGameObject()};
        for (const GameObject* owner : owners)
            if (owner->CompareTag("Human") || owner->CompareTag("Vehicle")) return true;
    }
    return false;
}

bool StreetEnemyCreator::TryCreate(Template& prefab) {
    vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance();
    if (!traffic) return false;
    const Transform& center = creator ? creator->GetTransform() : GetTransform();
    // The candidate is up to 150 units away and the mesh search reaches 150 more, so the final
    // point can be up to 300 units from the creator.
    const glm::vec3 candidate = center.GetPosition() + Random::InsideUnitSphere() * kSpawnRadius;
    // The cap is tested before the queries: they change nothing, and a full city skips their cost.
    if (traffic->currentEnemies >= traffic->maxEnemy) return false;
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(candidate, kSpawnRadius, NavMesh::kAllAreas, hit)) return false;
    if (IsCrowded(hit.position)) return false;
    if (!prefab.Instantiate(hit.position, glm::quat(1, 0, 0, 0))) return false;
    // Counted only once the copy exists, so failed attempts use up none of maxEnemy.
    ++traffic->currentEnemies;
    return true;
}

SKY_REGISTER(StreetEnemyCreator, sky::Component) {
    type.Field("creator", &StreetEnemyCreator::creator).Op("Step", &StreetEnemyCreator::Step);
}

}  // namespace sky::game
