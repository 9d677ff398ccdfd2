/*
 * Keeps a list of item entries and a table of equip areas that point into it by index. Awake sizes
 * the table and feeds the configured items through AddItem; equipping and unequipping then change
 * the table, start the animation with its busy time, and fire the events. The methods here only
 * append to the list once Awake has rebuilt it, so stored indexes stay valid; removing or
 * reordering entries elsewhere would make the areas point at other items.
 */
#include "kits/character/ItemManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "kits/character/CharacterAnimator.h"

namespace sky::character {

// Reports at most one problem per call, the area count first. The negated comparison also catches
// a NaN equipTime, which a plain test for below 0 would let through.
void ItemManager::Validate(LoadContext& ctx) {
    if (equipAreaCount < 1 || equipAreaCount > kMaxEquipAreas)
        ctx.FailAt("equipAreaCount", fmt::format("{} must be 1 to {}", equipAreaCount, kMaxEquipAreas));
    else if (!(equipTime >= 0))
        ctx.FailAt("equipTime", fmt::format("{} must not be negative", equipTime));
}

void ItemManager::Awake() {
    // A count set in code outside the bounds gives no areas rather than a huge table.
    const bool usable = equipAreaCount >= 1 && equipAreaCount <= kMaxEquipAreas;
    // -1 marks an empty area, as index 0 is a real entry.
    equipped_.assign(static_cast<size_t>(usable ? equipAreaCount : 0), -1);
    // The configured list follows the same rules as items added later.
    std::vector<ItemReference> configured = std::move(items);
    // A moved-from vector has unspecified contents, so it is emptied explicitly. The loop below
    // needs the separate list because AddItem appends to items while it runs.
    items.clear();
    for (const ItemReference& reference : configured)
        AddItem(reference);
}

void ItemManager::AddItem(const ItemReference& reference) {
    if (!reference.item || reference.amount < 1) {
        Log::Warning("{}: ItemManager.AddItem refused {} (amount {})", GetGameObject().GetPath(),
                     reference.item ? "\"" + reference.item->itemName + "\"" : std::string("an empty item"),
                     reference.amount);
        return;
    }
    // Stacks are matched by definition, not by id. Adding 5 to an entry of 3 leaves one entry of 8
    // at the same index.
    if (reference.item->stackable) {
        for (ItemReference& entry : items) {
            if (entry.item == reference.item) {
                entry.amount += reference.amount;
                return;
            }
        }
        items.push_back(reference);
        return;
    }
    // An amount of 3 becomes three entries of 1, each with its own index, so they can be equipped
    // in different areas.
    for (int i = 0; i < reference.amount; ++i)
        items.push_back({reference.item, 1});
}

// Accepts any index, so the -1 of an empty area gives null; GetEquippedItem relies on this.
ItemDefinition* ItemManager::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? items[static_cast<size_t>(index)].item.Get() : nullptr;
}

// Sums over entries because a kind that does not stack has one per item: two pistols count 1 + 1 =
// 2.
int ItemManager::GetAmountOf(int itemId) const {
    int total = 0;
    for (const ItemReference& entry : items)
        if (entry.item && entry.item->id == itemId) total += entry.amount;
    return total;
}

bool ItemManager::ValidArea(int equipArea, const char* call) {
    // Sized here too: an inventory on an object that was never active has not woken yet.
    equipped_.resize(static_cast<size_t>(std::max(1, equipAreaCount)), -1);
    if (equipArea >= 0 && equipArea < static_cast<int>(equipped_.size())) return true;
    Log::Warning("{}: ItemManager.{}: no equip area {} (the inventory has {})", GetGameObject().GetPath(),
                 call, equipArea, equipped_.size());
    return false;
}

// Moves or swaps as needed. With item 2 in area 0 and item 4 in area 1, equipping 2 in area 1
// first empties area 0 and reports 2 unequipped, then stores 2 in area 1, reports 4 unequipped and
// 2 equipped.
bool ItemManager::EquipItemToEquipSlot(int equipArea, int itemIndex) {
    if (!ValidArea(equipArea, "EquipItemToEquipSlot")) return false;
    if (!GetItem(itemIndex)) {
        Log::Warning("{}: ItemManager.EquipItemToEquipSlot: no item at index {} (the inventory has {})",
                     GetGameObject().GetPath(), itemIndex, GetItemCount());
        return false;
    }
    const size_t area = static_cast<size_t>(equipArea);
    // Already in place counts as success, with no animation, event or new busy time.
    if (equipped_[area] == itemIndex) return true;
    // One item is in one place at a time: take it from any other area first.
    for (size_t other = 0; other < equipped_.size(); ++other)
        if (equipped_[other] == itemIndex) UnequipCurrentEquippedItem(static_cast<int>(other));
    // A swap is one draw: the area already holds the new item when the old one is reported away.
    const int previous = equipped_[area];
    equipped_[area] = itemIndex;
    StartEquipAnimation(CharacterAnimator::kEquipItem, GetItem(itemIndex)->id);
    if (previous >= 0) onUnequip.Invoke(previous);
    onEquip.Invoke(itemIndex);
    return true;
}

void ItemManager::EquipItem(int itemIndex) {
    EquipItemToEquipSlot(0, itemIndex);
}

void ItemManager::UnequipCurrentEquippedItem(int equipArea) {
    if (!ValidArea(equipArea, "UnequipCurrentEquippedItem")) return;
    const size_t area = static_cast<size_t>(equipArea);
    const int index = equipped_[area];
    if (index < 0) return;
    // Cleared before the event, so a listener that asks for this area finds it empty.
    equipped_[area] = -1;
    StartEquipAnimation(CharacterAnimator::kUnequipItem, 0);
    onUnequip.Invoke(index);
}

// Does not size the table as ValidArea does, so before Awake or a first equip call each area reads
// as -1.
int ItemManager::GetEquippedIndex(int equipArea) const {
    return equipArea >= 0 && equipArea < static_cast<int>(equipped_.size())
               ? equipped_[static_cast<size_t>(equipArea)]
               : -1;
}

ItemDefinition* ItemManager::GetEquippedItem(int equipArea) const {
    return GetItem(GetEquippedIndex(equipArea));
}

bool ItemManager::IsChangingEquipment() const {
    return Time::GameTime() < busyUntil_;
}

// Shared by equip and unequip. An id of 0 stands for nothing equipped, which no valid definition
// uses since its id must be above 0. The id is set before the trigger so it is already in place
// when the trigger fires.
void ItemManager::StartEquipAnimation(std::string_view trigger, int itemId) {
    Animator* animator = GetComponentInChildren<Animator>();
    CharacterAnimator::SetInteger(animator, CharacterAnimator::kEquippedItemId, itemId);
    CharacterAnimator::SetTrigger(animator, trigger);
    // Counts from the latest change: one at 10.0 with 0.3 seconds lasts until 10.3, and another at
    // 10.2 moves the end to 10.5. With equipTime 0 the inventory is not busy at all.
    busyUntil_ = Time::GameTime() + equipTime;
}

SKY_REGISTER(ItemManager, sky::Component) {
    type.Field("items", &ItemManager::items)
        .Field("equipAreaCount", &ItemManager::equipAreaCount)
        .Field("equipTime", &ItemManager::equipTime)
        .Field("onEquip", &ItemManager::onEquip)
        .Field("onUnequip", &ItemManager::onUnequip)
        .ReadOnly("itemCount", &ItemManager::GetItemCount)
        .ReadOnly("isChangingEquipment", &ItemManager::IsChangingEquipment)
        .Op("EquipItem", &ItemManager::EquipItem)
        .Op("UnequipCurrentEquippedItem", &ItemManager::UnequipCurrentEquippedItem);
}

}  // namespace sky::character
