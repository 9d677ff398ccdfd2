#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::vehicle {
class TrafficCreator;
class TrafficManager;
}  // namespace sky::vehicle

namespace sky::game {

/// The street enemy step of the traffic creator on the same object: while
/// GameManager.enemySpawning is on, one attempt every InstantiateTimeEnemy seconds to put a
/// random template of the traffic manager's enemyPrefabs on a free navmesh point within 150 units
/// of the creator, below the manager's maxEnemy. The step's settings and countdown live on the
/// creator (createEnemies, InstantiateTimeEnemy, enemyTimer).
class StreetEnemyCreator final : public Component {
public:
    /// Candidates are drawn this far around the creator, and the mesh searched this far from them.
    static constexpr float kSpawnRadius = 150;
    /// No enemy appears with a pedestrian's or a vehicle's collider this near.
    static constexpr float kClearance = 20;

    /// The creator whose game step this is, found on the same object.
    Ref<vehicle::TrafficCreator> creator;

    /// The step of one frame (the creator calls it between its pedestrian and vehicle steps).
    void Step();
    /// One creation attempt with `prefab`; true when an enemy was created.
    bool TryCreate(Template& prefab);

protected:
    /// Hooks the step into the creator.
    void OnEnable() override;
    void OnDisable() override;

private:
    /// A uniform pick among the non-empty entries of enemyPrefabs, or nullptr when there is none.
    [[nodiscard]] Template* Pick(const vehicle::TrafficManager& traffic);
    /// True when a collider of a pedestrian or a vehicle is within kClearance of `point`.
    [[nodiscard]] static bool IsCrowded(const glm::vec3& point);

    bool reportedEmptyEntry_ = false;
};

}  // namespace sky::game
