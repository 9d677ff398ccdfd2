/*
 * Mirrors one equip area of an inventory into a stored index, an optional text and an event.
 * SetInventory listens for equip and unequip, and both lead to Refresh. Refresh reads the area
 * anew and ignores the event's argument.
 */
#include "kits/character/EquippedItemWatcher.h"

#include "engine/core/Register.h"
#include "engine/ui/Text.h"
#include "kits/character/ItemManager.h"

namespace sky::character {

void EquippedItemWatcher::SetInventory(ItemManager* inventory) {
    Unsubscribe();
    inventory_ = inventory;
    if (inventory) {
        // The listener holds a Ref and tests it, so a call that comes after the watcher is gone
        // does nothing.
        auto refresh = [self = Ref<EquippedItemWatcher>(this)](int) {
            if (self) self->Refresh();
        };
        equipListener_ = inventory->onEquip.AddListener(refresh);
        unequipListener_ = inventory->onUnequip.AddListener(refresh);
    }
    // Also runs for a null inventory: the text empties and an index such as 2 falls to -1, which
    // listeners hear.
    Refresh();
}

ItemDefinition* EquippedItemWatcher::GetEquippedItem() const {
    return inventory_ ? inventory_->GetItem(equippedIndex_) : nullptr;
}

void EquippedItemWatcher::Refresh() {
    const int index = inventory_ ? inventory_->GetEquippedIndex(equipArea) : -1;
    const ItemDefinition* item = inventory_ ? inventory_->GetItem(index) : nullptr;
    if (txtItemName) txtItemName->text = item ? item->itemName : std::string();
    if (index == equippedIndex_) return;
    // Stored before the event, so listeners that call GetEquippedIndex get the new value.
    equippedIndex_ = index;
    onEquippedChanged.Invoke(index);
}

void EquippedItemWatcher::Unsubscribe() {
    if (inventory_) {
        inventory_->onEquip.RemoveListener(equipListener_);
        inventory_->onUnequip.RemoveListener(unequipListener_);
    }
    inventory_.Reset();
}

void EquippedItemWatcher::OnDestroy() {
    Unsubscribe();
}

SKY_REGISTER(EquippedItemWatcher, sky::Component) {
    type.Field("equipArea", &EquippedItemWatcher::equipArea)
        .Field("txtItemName", &EquippedItemWatcher::txtItemName)
        .Field("onEquippedChanged", &EquippedItemWatcher::onEquippedChanged)
        .ReadOnly("equippedIndex", &EquippedItemWatcher::GetEquippedIndex)
        .Op("SetInventory", &EquippedItemWatcher::SetInventory);
}

}  // namespace sky::character
