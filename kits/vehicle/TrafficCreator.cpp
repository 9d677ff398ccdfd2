/*
 * Fills a ring around the player with pedestrians and vehicles, up to the limits held by the
 * current TrafficManager. Two countdowns in Update call the two creation methods, which can also
 * be called directly, so each checks the manager, the player and its cap for itself. Both test
 * random spots for ring distance and camera view, then instantiate a random template and raise the
 * manager's count. Pedestrian spots come from a random point moved onto the navmesh, vehicle spots
 * from the road waypoints.
 */
#include "kits/vehicle/TrafficCreator.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/RoadPath.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky::vehicle {
namespace {

// Zero faces +Z and a quarter turn faces +X, which matches the atan2(x, z) order used for
// vehicles.
glm::quat Heading(float radians) {
    return glm::angleAxis(radians, glm::vec3(0, 1, 0));
}

}  // namespace

void TrafficCreator::Update() {
    const TrafficManager* traffic = TrafficManager::Instance();
    // Moves before the steps run, so gameStep already finds this object at the player's position
    // of this frame.
    if (traffic && traffic->player) GetTransform().SetPosition(traffic->player->GetPosition());
    const float dt = Time::DeltaTime();
    pedestrianTimer_ -= dt;
    if (pedestrianTimer_ <= 0) {
        // The timer restarts from the full interval and drops any overshoot: after a 2 s frame
        // with a 0.5 s interval there is one attempt, not four. It starts at 0, so the first
        // update tries at once.
        pedestrianTimer_ = pedestrianInterval;
        CreatePedestrian();
    }
    if (gameStep) gameStep();
    vehicleTimer_ -= dt;
    if (vehicleTimer_ <= 0) {
        vehicleTimer_ = vehicleInterval;
        CreateVehicle();
    }
}

Template* TrafficCreator::Pick(const std::vector<Ref<Template>>& prefabs) {
    if (prefabs.empty()) return nullptr;
    // The upper bound passed is the size itself, so this relies on the integer Range leaving its
    // upper bound out.
    return prefabs[static_cast<size_t>(Random::Range(0, static_cast<int>(prefabs.size())))].Get();
}

// Reads the player without a check, so callers must have made sure it is set. Both limits count as
// inside.
bool TrafficCreator::InRing(const TrafficManager& traffic, const glm::vec3& point) const {
    const glm::vec3 center = traffic.player->GetPosition();
    const float distance = std::hypot(point.x - center.x, point.z - center.z);
    return distance >= traffic.minSpawnDistance && distance <= traffic.maxSpawnDistance;
}

bool TrafficCreator::IsInView(const glm::vec3& point) const {
    const RenderWorld* world = RenderWorld::TryGet();
    // Without a render world nothing can be seen, so every spot counts as out of view.
    if (!world) return false;
    // Raised by its half height so that the box stands on the point: with a y extent of 1.5 it
    // covers 0 to 3 units above it.
    const Bounds box{point + glm::vec3(0, spawnExtents.y, 0), spawnExtents};
    for (const Camera* camera : world->GetCameras())
        if (camera->GetFrustum().Intersects(box)) return true;
    return false;
}

bool TrafficCreator::IsClearForVehicle(const glm::vec3& point) const {
    // Colliders without a rigidbody, such as static ground, do not count; otherwise the road
    // itself could block every spot.
    for (const Collider* c : Physics::OverlapSphere(point, vehicleClearance, Physics::kAllLayers,
                                                    QueryTriggerInteraction::Ignore))
        if (c->GetAttachedRigidbody()) return false;
    return true;
}

bool TrafficCreator::CreatePedestrian() {
    TrafficManager* traffic = TrafficManager::Instance();
    if (!traffic || !traffic->player || traffic->currentPedestrians >= traffic->maxPedestrians) return false;
    const glm::vec3 center = traffic->player->GetPosition();
    // The limits are squared because the draw below is over squared radii. With 40 and 120 the
    // range is 1600 to 14400; its middle, 8000, gives a radius of about 89, beyond the plain
    // midpoint of 80.
    const float inner = traffic->minSpawnDistance * traffic->minSpawnDistance;
    const float outer = traffic->maxSpawnDistance * traffic->maxSpawnDistance;
    for (int i = 0; i < triesPerAttempt; ++i) {
        // Uniform over the ring's area, not bunched at its inner edge.
        const float angle = Random::Range(0.f, glm::two_pi<float>());
        const float radius = std::sqrt(Random::Range(inner, outer));
        const glm::vec3 candidate = center + glm::vec3(std::sin(angle), 0, std::cos(angle)) * radius;
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(candidate, navSampleRadius, NavMesh::kAllAreas, hit)) continue;
        // The navmesh point can lie up to navSampleRadius from the candidate, so the ring is
        // tested again: a candidate 41 units out could land 33 units from the player.
        if (!InRing(*traffic, hit.position) || IsInView(hit.position)) continue;
        Template* prefab = Pick(traffic->pedestrianPrefabs);
        // An empty list or entry ends the whole attempt instead of using up the remaining tries.
        if (!prefab) return false;
        if (!prefab->Instantiate(hit.position, Heading(Random::Range(0.f, glm::two_pi<float>()))))
            return false;
        ++traffic->currentPedestrians;
        return true;
    }
    return false;
}

bool TrafficCreator::CreateVehicle() {
    TrafficManager* traffic = TrafficManager::Instance();
    if (!traffic || !traffic->player || traffic->currentVehicles >= traffic->maxVehicles) return false;
    std::vector<Spot>& spots = spots_;
    spots.clear();
    // Gathers the usable waypoints first, so that tries are not spent on roads far from the
    // player. The last waypoint of an open road is left out, since a car there would have nothing
    // to face or drive to.
    for (const Ref<RoadPath>& road : traffic->roadPaths) {
        if (!road) continue;
        for (int i = 0; i < road->GetWaypointCount(); ++i)
            if (road->GetNextIndex(i) >= 0 && InRing(*traffic, road->GetWaypoint(i)))
                spots.push_back({road, i});
    }
    for (int i = 0; i < triesPerAttempt && !spots.empty(); ++i) {
        const size_t pick = static_cast<size_t>(Random::Range(0, static_cast<int>(spots.size())));
        const Spot spot = spots[pick];
        // Removes the pick by moving the last spot into its place, so no waypoint is tried twice:
        // taking A from A, B, C leaves C, B. Order does not matter, as picks are random.
        spots[pick] = spots.back();
        spots.pop_back();
        RoadPath* road = spot.road.Get();
        const glm::vec3 point = road->GetWaypoint(spot.index);
        if (IsInView(point) || !IsClearForVehicle(point)) continue;
        Template* prefab = Pick(traffic->vehiclePrefabs);
        if (!prefab) return false;
        // Cannot be -1 here, because the gathering loop kept only waypoints that have a next one.
        const int next = road->GetNextIndex(spot.index);
        const glm::vec3 ahead = road->GetWaypoint(next) - point;
        // Only x and z of the direction enter the heading, so the car starts level even on a
        // slope.
        GameObject* car = prefab->Instantiate(point + glm::vec3(0, vehicleSpawnHeight, 0),
                                              Heading(std::atan2(ahead.x, ahead.z)));
        if (!car) return false;
        // Counted before the driver is looked up, so a copy without an AIVehicle still takes up a
        // place under the cap.
        ++traffic->currentVehicles;
        if (auto* driver = car->GetComponent<AIVehicle>()) {
            // The car stands on the picked waypoint, so its first goal is the one after it.
            driver->SetPath(road, next);
            driver->SetStatus(VehicleStatus::AI);
        } else if (std::find(reported_.begin(), reported_.end(), Ref<Template>(prefab)) == reported_.end()) {
            reported_.emplace_back(prefab);
            Log::Error("{}: vehicle template {} has no AIVehicle on its root; its copies stand still",
                       GetGameObject().GetPath(), prefab->GetName());
        }
        return true;
    }
    return false;
}

// gameStep is not among the registered fields; it is a callable that code has to assign.
SKY_REGISTER(TrafficCreator, sky::Component) {
    type.Field("pedestrianInterval", &TrafficCreator::pedestrianInterval)
        .Field("vehicleInterval", &TrafficCreator::vehicleInterval)
        .Field("triesPerAttempt", &TrafficCreator::triesPerAttempt)
        .Field("navSampleRadius", &TrafficCreator::navSampleRadius)
        .Field("vehicleClearance", &TrafficCreator::vehicleClearance)
        .Field("vehicleSpawnHeight", &TrafficCreator::vehicleSpawnHeight)
        .Field("spawnExtents", &TrafficCreator::spawnExtents)
        .Field("createEnemies", &TrafficCreator::createEnemies)
        .Field("InstantiateTimeEnemy", &TrafficCreator::InstantiateTimeEnemy)
        .Field("enemyTimer", &TrafficCreator::enemyTimer)
        .Op("CreatePedestrian", &TrafficCreator::CreatePedestrian)
        .Op("CreateVehicle", &TrafficCreator::CreateVehicle);
}

}  // namespace sky::vehicle
