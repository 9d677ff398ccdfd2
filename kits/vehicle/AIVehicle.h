#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/physics/Physics.h"

namespace sky::vehicle {

class RoadPath;
class VehicleController;

/// Who drives a vehicle, stored as an int.
enum class VehicleStatus : int {
    /// Parked: engine off, brakes on.
    EmptyOff = 0,
    /// Nobody at the wheel, engine running (the driver just left): brakes on.
    EmptyOn = 1,
    /// Traffic: follows its road.
    AI = 2,
    /// The player drives it with the vehicle input manager's controls.
    Player = 3,
};
SKY_ENUM_RANGE(VehicleStatus, EmptyOff, Player)

/// The driver of a vehicle: in AI status it follows its road's waypoints, steering toward the next
/// one and slowing for what its forward ray sees; empty vehicles stand braked; in Player status
/// it passes on the player's controls. Drives the VehicleController on the same object, and tags
/// an untagged object "Vehicle". Traffic far from the player and the main camera (the traffic
/// manager's dummyDistance) drives on as a dummy, looking ahead only every few frames, until
/// either comes within its fullDistance.
class AIVehicle final : public Component {
public:
    /// Who drives it now.
    VehicleStatus status = VehicleStatus::AI;
    /// The road followed in AI status.
    Ref<RoadPath> path;
    /// Index of the waypoint driven to; -1 picks the nearest one ahead at start.
    int targetWaypoint = -1;
    /// Units per second on a straight road.
    float cruiseSpeed = 10;
    /// A waypoint this near (flat distance) counts as reached.
    float waypointRadius = 4;
    /// Length of the forward ray that looks for obstacles.
    float obstacleDistance = 12;
    /// Gap kept to an obstacle: the vehicle stops this far from it.
    float stopDistance = 3;
    /// Layers the forward ray sees.
    int obstacleMask = Physics::kDefaultRaycastLayers;
    /// Start of the forward ray in the vehicle's own space (its front).
    glm::vec3 sensorOffset{0, 0.7f, 2.5f};

    /// Hands the vehicle to a driver (VehicleStatus as an int); the engine runs unless EmptyOff.
    void SetStatus(int value);
    /// SetStatus for code that holds the enumeration.
    void SetStatus(VehicleStatus value) { SetStatus(static_cast<int>(value)); }
    /// Who drives it now.
    [[nodiscard]] VehicleStatus GetStatus() const { return status; }
    /// Follows `road` from waypoint `nextWaypoint` on (-1: the nearest one ahead).
    void SetPath(RoadPath* road, int nextWaypoint);
    /// Distance to what the forward ray saw in the last AI frame (a dummy, between its looks: that
    /// distance less the way driven since); infinity for nothing.
    [[nodiscard]] float GetObstacleGap() const { return obstacleGap_; }
    /// The car or bike controller driven, or nullptr.
    [[nodiscard]] VehicleController* GetController() const;
    /// True while it drives as a dummy.
    [[nodiscard]] bool IsDummy() const;
    /// A dummy becomes a full vehicle at once; call it before anything pushes, pulls or strips the car.
    void MakeFull();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    /// Turns a full car into a dummy or back by how far the player and the main camera are.
    void ChooseDetail(VehicleController& controller);
    void DriveOnRoad(VehicleController& controller);
    void Stop(VehicleController& controller);
    void DriveByPlayer(VehicleController& controller);
    [[nodiscard]] float LookAhead();
    void PickWaypointAhead();

    Ref<VehicleController> controller_;
    float obstacleGap_ = Physics::kInfinity;
    std::vector<RaycastHit> pastHits_;  // the look past the nearest hit; keeps its room
    /// Seconds driven full in traffic since the start or the last dummy stretch.
    float fullFor_ = 0;
    /// Which of a dummy's frames its look ahead is cast in, spread over the traffic.
    int lookAheadSlot_ = 0;
};

}  // namespace sky::vehicle
