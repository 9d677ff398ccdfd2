#include "game/characters/LootManager.h"

#include <glm/gtc/quaternion.hpp>

#include <utility>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/core/Register.h"
#include "kits/character/HealthController.h"
#include "kits/character/ItemCollection.h"

namespace sky::game {

void LootManager::Start() {
    CheckTable();
    healthController = GetComponent<character::HealthController>();
    if (!healthController) {
        Log::Error("LootManager on \"{}\": no HealthController on its object; it never drops loot",
                   GetGameObject().GetPath());
        return;
    }
    healthController->onDead.AddListener([self = Ref<LootManager>(this)](GameObject* dead) {
        if (self) self->SpawnLoot(dead);
    });
}

void LootManager::CheckTable() {
    const std::string path = GetGameObject().GetPath();
    if (!collectionObject && !table.empty())
        Log::Error("LootManager on \"{}\": no collectionObject; nothing it rolls is dropped", path);
    for (size_t i = 0; i < table.size(); ++i) {
        LootType& row = table[i];
        if (!row.item)
            Log::Error("LootManager on \"{}\": table[{}] has no item; the row drops nothing", path, i);
        if (row.min > row.max) {
            // Read as the range the two bounds span, [max, min): a swapped pair, not an empty range.
            Log::Error(
                "LootManager on \"{}\": table[{}] has min {} above max {}; counts are drawn in [{}, {})",
                path, i, row.min, row.max, row.max, row.min);
            std::swap(row.min, row.max);
        }
    }
}

void LootManager::SpawnLoot(GameObject* /*deadObject*/) {
    character::ItemCollection* pickup = nullptr;
    bool created = false;
    for (const LootType& row : table) {
        if (!(Random::Value() < row.dropRate)) continue;
        if (!created) {
            created = true;
            GameObject* drop = collectionObject ? collectionObject->Instantiate(GetTransform().GetPosition(),
                                                                                glm::quat(1, 0, 0, 0))
                                                : nullptr;
            if (!drop) return;
            pickup = drop->GetComponent<character::ItemCollection>();
            if (!pickup)
                Log::Error("LootManager on \"{}\": pickup {} has no ItemCollection; the loot is lost",
                           GetGameObject().GetPath(), collectionObject->GetName());
            onCreate.Invoke();
        }
        const int count = Random::Range(row.min, row.max);
        if (!pickup || !row.item || count <= 0) continue;
        character::ItemReference reference{row.item, 1};
        if (row.item->stackable) {
            reference.amount = count;
            pickup->items.push_back(reference);
        } else {
            for (int n = 0; n < count; ++n)
                pickup->items.push_back(reference);
        }
    }
}

SKY_RECORD(LootType) {
    type.Field("item", &LootType::item)
        .Field("min", &LootType::min)
        .Field("max", &LootType::max)
        .Field("dropRate", &LootType::dropRate);
}

SKY_REGISTER(LootManager, sky::Component) {
    type.Field("table", &LootManager::table)
        .Field("collectionObject", &LootManager::collectionObject)
        .Field("onCreate", &LootManager::onCreate)
        .Field("healthController", &LootManager::healthController)
        .Op("SpawnLoot", &LootManager::SpawnLoot);
}

}  // namespace sky::game
