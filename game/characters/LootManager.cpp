/*
 * Drops loot when its object's health component reports death. Start subscribes SpawnLoot to
 * onDead, and SpawnLoot rolls every table row on its own, gathering the winners in one shared
 * pickup. That pickup is made at the first win, so a death without one leaves nothing behind.
 * Validate refuses bad configured rows, yet SpawnLoot still copes with missing items and swapped
 * bounds.
 */
#include "game/characters/LootManager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <utility>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "kits/character/HealthController.h"
#include "kits/character/ItemCollection.h"

namespace sky::game {

void LootManager::Validate(LoadContext& ctx) {
    if (!collectionObject && !table.empty()) {
        ctx.FailAt("collectionObject", "missing: nothing the table rolls could be dropped");
        return;
    }
    // Stops at the first bad row, so one problem is reported at a time.
    for (size_t i = 0; ctx.Ok() && i < table.size(); ++i) {
        // min <= max is settled first, so testing min against 0 and max against kMaxCount covers
        // both. The dropRate test is negated so that NaN is refused too.
        const LootType& row = table[i];
        if (!row.item)
            ctx.FailAt(fmt::format("table/{}/item", i), "missing: the row would drop nothing");
        else if (row.min > row.max)
            ctx.FailAt(fmt::format("table/{}/min", i), fmt::format("{} is above max {}", row.min, row.max));
        else if (row.min < 0 || row.max > kMaxCount)
            ctx.FailAt(fmt::format("table/{}", i),
                       fmt::format("counts {} to {} are not within 0 to {}", row.min, row.max, kMaxCount));
        else if (!(row.dropRate >= 0 && row.dropRate <= 1))
            ctx.FailAt(fmt::format("table/{}/dropRate", i), fmt::format("{} is not 0 to 1", row.dropRate));
    }
}

void LootManager::Start() {
    healthController = GetComponent<character::HealthController>();
    if (!healthController) {
        Log::Error("LootManager on \"{}\": no HealthController on its object; it never drops loot",
                   GetGameObject().GetPath());
        return;
    }
    // The listener holds a Ref and tests it, since the event may fire after this component is
    // gone.
    healthController->onDead.AddListener([self = Ref<LootManager>(this)](GameObject* dead) {
        if (self) self->SpawnLoot(dead);
    });
}

void LootManager::SpawnLoot(GameObject* /*deadObject*/) {
    character::ItemCollection* pickup = nullptr;
    bool created = false;
    for (const LootType& row : table) {
        // Strictly below, so a rate of 0 cannot win; 0.25 wins about one roll in four.
        if (!(Random::Value() < row.dropRate)) continue;
        if (!created) {
            // Set before the attempt, so a failed pickup is neither retried nor reported again by
            // later rows.
            created = true;
            GameObject* drop = collectionObject ? collectionObject->Instantiate(GetTransform().GetPosition(),
                                                                                glm::quat(1, 0, 0, 0))
                                                : nullptr;
            if (!drop) return;
            pickup = drop->GetComponent<character::ItemCollection>();
            if (!pickup)
                Log::Error("LootManager on \"{}\": pickup {} has no ItemCollection; the loot is lost",
                           GetGameObject().GetPath(), collectionObject->GetName());
            // Listeners run before any item has been added to the pickup.
            onCreate.Invoke();
        }
        // A row made in code with its bounds swapped draws from the range between them.
        const auto [low, high] = std::minmax(row.min, row.max);
        const int count = Random::Range(low, high);
        // The count is drawn after the pickup exists, so a draw of 0 adds nothing but leaves the
        // pickup in place.
        if (!pickup || !row.item || count <= 0) continue;
        character::ItemReference reference{row.item, 1};
        // Three of a stackable item become one entry with amount 3; otherwise they become three
        // entries of amount 1.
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
