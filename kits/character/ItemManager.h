#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "kits/character/ItemReference.h"

namespace sky::character {

/// The character's inventory: items in the order they were added, and equip areas (area 0: the
/// hands) that each hold at most one of them. Equipping or putting away sets the animator's
/// "EquipItem" / "UnequipItem" trigger and "EquippedItemId" when present, and keeps the hands
/// busy (IsChangingEquipment) for `equipTime`.
class ItemManager final : public Component {
public:
    static constexpr int kMaxEquipAreas = 16;
    /// Configured: the items carried at start.
    std::vector<ItemReference> items;
    /// Configured: number of equip areas, 1 to kMaxEquipAreas.
    int equipAreaCount = 1;
    /// Configured: seconds an equip or unequip animation keeps the hands busy.
    float equipTime = 0.3f;
    /// Invoked when an item is equipped, with its inventory index.
    Event<int> onEquip;
    /// Invoked when an equipped item is put away, with its inventory index.
    Event<int> onUnequip;

    /// Adds items: a stackable kind joins its existing entry, anything else gets one entry
    /// per item. Empty references and amounts below 1 are refused with a log line.
    void AddItem(const ItemReference& reference);
    /// Number of entries in the inventory.
    [[nodiscard]] int GetItemCount() const { return static_cast<int>(items.size()); }
    /// The kind of item at an inventory index, or null.
    [[nodiscard]] ItemDefinition* GetItem(int index) const;
    /// Total amount carried of the kind with that id.
    [[nodiscard]] int GetAmountOf(int itemId) const;

    /// Equips inventory item `itemIndex` in an equip area, putting away what the area held;
    /// false (with a log line) for a bad area or index.
    bool EquipItemToEquipSlot(int equipArea, int itemIndex);
    /// EquipItemToEquipSlot in area 0, for scene bindings.
    void EquipItem(int itemIndex);
    /// Puts away what an equip area holds; nothing when it is empty.
    void UnequipCurrentEquippedItem(int equipArea);
    /// Inventory index of the item an area holds, or -1.
    [[nodiscard]] int GetEquippedIndex(int equipArea) const;
    /// The kind of item an area holds, or null.
    [[nodiscard]] ItemDefinition* GetEquippedItem(int equipArea) const;
    /// True while an equip or unequip animation runs.
    [[nodiscard]] bool IsChangingEquipment() const;
    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Makes the equip areas and takes in the configured items.
    void Awake() override;

private:
    [[nodiscard]] bool ValidArea(int equipArea, const char* call);
    void StartEquipAnimation(std::string_view trigger, int itemId);

    std::vector<int> equipped_;
    double busyUntil_ = -1;
};

}  // namespace sky::character
