#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"

namespace sky {
class Text;
}

namespace sky::character {

class ItemDefinition;
class ItemManager;

/// Follows what an inventory's equip area holds, for the HUD: shows the item's name in an
/// optional text and tells listeners when the equipped item changes.
class EquippedItemWatcher final : public Component {
public:
    /// Configured: the equip area watched.
    int equipArea = 0;
    /// Configured, optional: text that shows the equipped item's name (empty for bare hands).
    Ref<Text> txtItemName;
    /// Invoked when the equipped item changes, with its inventory index (-1: nothing equipped).
    Event<int> onEquippedChanged;

    /// Watches this inventory from now on (null: none).
    void SetInventory(ItemManager* inventory);
    [[nodiscard]] ItemManager* GetInventory() const { return inventory_.Get(); }
    /// Inventory index of the equipped item, or -1.
    [[nodiscard]] int GetEquippedIndex() const { return equippedIndex_; }
    /// The equipped kind of item, or null.
    [[nodiscard]] ItemDefinition* GetEquippedItem() const;

protected:
    void OnDestroy() override;

private:
    void Unsubscribe();
    void Refresh();

    Ref<ItemManager> inventory_;
    Event<int>::ListenerId equipListener_ = 0;
    Event<int>::ListenerId unequipListener_ = 0;
    int equippedIndex_ = -1;
};

}  // namespace sky::character
