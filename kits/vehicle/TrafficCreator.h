#pragma once
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::vehicle {

class RoadPath;
class TrafficManager;

/// Keeps the city around the player populated for the scene's TrafficManager. Every frame, in
/// this order: the pedestrian step, the game's own step (`gameStep`), the vehicle step. Each
/// step makes at most one creation attempt per interval: pedestrians on the navmesh and vehicles
/// on road waypoints, inside the manager's spawn ring, below its caps, never where a camera sees
/// the spot; each creation raises the manager's count. The creator stands at the player.
class TrafficCreator final : public Component {
public:
    /// Seconds between pedestrian attempts.
    float pedestrianInterval = 0.5f;
    /// Seconds between vehicle attempts.
    float vehicleInterval = 1;
    /// Candidate spots tried per attempt before giving up until the next one.
    int triesPerAttempt = 8;
    /// How far from a candidate spot the navmesh may be for a pedestrian.
    float navSampleRadius = 8;
    /// No vehicle appears with a moving body (vehicle, figure) this near its spot.
    float vehicleClearance = 8;
    /// Vehicles appear this high above their waypoint and settle on their wheels.
    float vehicleSpawnHeight = 0.5f;
    /// Half size of the box around a spot that must be out of every camera's view.
    glm::vec3 spawnExtents{2.5f, 1.5f, 2.5f};
    /// Settings of the game's street enemy step, which `gameStep` reads and writes (the kit does not):
    /// the step runs at all.
    bool createEnemies = true;
    /// Seconds between the game step's enemy attempts.
    float InstantiateTimeEnemy = 1;
    /// Countdown to the game step's next enemy attempt.
    float enemyTimer = 0;
    /// Run every frame between the pedestrian and the vehicle step; filled in by the game.
    std::function<void()> gameStep;

    /// One pedestrian attempt now; true when one was created.
    bool CreatePedestrian();
    /// One vehicle attempt now; true when one was created.
    bool CreateVehicle();
    /// Whether some camera would see a box of `spawnExtents` standing on `point`.
    [[nodiscard]] bool IsInView(const glm::vec3& point) const;

protected:
    void Update() override;

private:
    /// No moving body within `vehicleClearance` of `point`.
    [[nodiscard]] bool IsClearForVehicle(const glm::vec3& point) const;
    /// `point` lies in the manager's spawn ring around the player (flat distance).
    [[nodiscard]] bool InRing(const TrafficManager& traffic, const glm::vec3& point) const;
    /// A random entry of `prefabs`, or nullptr for an empty list or entry.
    [[nodiscard]] static Template* Pick(const std::vector<Ref<Template>>& prefabs);

    /// A road waypoint a vehicle may appear on.
    struct Spot {
        Ref<RoadPath> road;
        int index = 0;
    };

    float pedestrianTimer_ = 0;
    float vehicleTimer_ = 0;
    /// Vehicle templates already reported for lacking an AIVehicle.
    std::vector<Ref<Template>> reported_;
    /// Candidate spots of the current vehicle attempt, kept to reuse the storage.
    std::vector<Spot> spots_;
};

}  // namespace sky::vehicle
