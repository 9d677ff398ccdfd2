#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"
#include "kits/character/ItemDefinition.h"

namespace sky {
class Template;
}

namespace sky::character {
class HealthController;
}

namespace sky::game {

/// One row of a loot table: which item, how many (drawn in [min, max), exactly min when they are
/// equal) and how likely the row drops at all.
struct LootType {
    LootType() = default;
    /// A row for `item`: always one.
    explicit LootType(character::ItemDefinition* item) : item(item) {}

    Ref<character::ItemDefinition> item;
    int min = 1;
    int max = 1;
    /// Probability in [0, 1].
    float dropRate = 1;
};

/// Rolls a loot table when the character's health dies and drops one pickup (an ItemCollection
/// template) holding every item won, where the character stands.
class LootManager final : public Component {
public:
    /// Most of one item a row may drop.
    static constexpr int kMaxCount = 1000;
    /// Configured: rolled row by row, in order.
    std::vector<LootType> table;
    /// Configured: the pickup template; it carries an ItemCollection.
    Ref<Template> collectionObject;
    /// Invoked when a pickup has been created.
    Event<> onCreate;
    /// The health on the same object, found at start.
    Ref<character::HealthController> healthController;

    /// Rolls the table and drops the pickup (if anything drops); the argument is not used.
    void SpawnLoot(GameObject* deadObject);
    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Listens for the health's death.
    void Start() override;
};

}  // namespace sky::game
