#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace sky::character {

/// One kind of item (a weapon, a pickup), a data asset under content/assets/:
///   {"type": "ItemDefinition", "id": 3, "itemName": "Pistol", "stackable": false, "icon": "pistol"}
class ItemDefinition final : public Asset {
public:
    /// Identifier used by loot tables and animators ("EquippedItemId"); above 0.
    int id = 0;
    /// Name shown to the player.
    std::string itemName;
    /// Items of this kind share one inventory entry whose amount grows.
    bool stackable = false;
    /// Name of the HUD picture for the item.
    std::string icon;

    /// Rejects an id of 0 or less.
    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;
};

}  // namespace sky::character
