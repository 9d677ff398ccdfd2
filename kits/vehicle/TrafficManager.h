#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::vehicle {

class RoadPath;

/// The city's traffic: who the player is, the two cameras, the live population counts and their
/// caps, the templates traffic is made from, the spawn ring and the roads. One per scene; the
/// latest one created is the Instance. The traffic creator raises the counts as it creates
/// pedestrians and vehicles; whoever removes a member lowers them.
class TrafficManager final : public Component {
public:
    /// The latest live manager, or nullptr.
    [[nodiscard]] static TrafficManager* Instance();

    /// The player's transform (found by the tag "Player" at start when empty).
    Ref<Transform> player;
    /// The hero's camera object, active while on foot.
    Ref<GameObject> heroCamera;
    /// The camera object carrying the VehicleCamera, active while driving.
    Ref<GameObject> vehicleCamera;
    /// Pedestrians made and not yet removed.
    int currentPedestrians = 0;
    /// Vehicles made and not yet removed.
    int currentVehicles = 0;
    /// Street enemies made by the game's step and not yet reported killed.
    int currentEnemies = 0;
    /// Cap on currentPedestrians.
    int maxPedestrians = 20;
    /// Cap on currentVehicles.
    int maxVehicles = 10;
    /// Cap on currentEnemies.
    int maxEnemy = 5;
    /// Pedestrian templates (each carrying a PedestrianControl).
    std::vector<Ref<Template>> pedestrianPrefabs;
    /// Vehicle templates (each carrying an AIVehicle on its root).
    std::vector<Ref<Template>> vehiclePrefabs;
    /// Street enemy templates, for the game's step.
    std::vector<Ref<Template>> enemyPrefabs;
    /// Traffic appears no nearer than this to the player.
    float minSpawnDistance = 40;
    /// Traffic appears no farther than this from the player.
    float maxSpawnDistance = 120;
    /// Roads the traffic vehicles drive.
    std::vector<Ref<RoadPath>> roadPaths;
    /// AI traffic farther than this from both the player and the main camera drives as a cheap
    /// dummy (no wheel physics, a look ahead now and then); 0 never.
    float dummyDistance = 90;
    /// A dummy this near to the player or the main camera is a full vehicle again; at most
    /// dummyDistance, so a car on the edge does not switch every frame.
    float fullDistance = 75;

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace sky::vehicle
