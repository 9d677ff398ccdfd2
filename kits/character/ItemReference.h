#pragma once
#include "engine/core/Ref.h"
#include "kits/character/ItemDefinition.h"

namespace sky::character {

/// An amount of one kind of item: an inventory entry, or what a pickup holds.
/// JSON: {"item": "Pistol", "amount": 1} (the item by asset name).
struct ItemReference {
    Ref<ItemDefinition> item;
    int amount = 1;
};

}  // namespace sky::character
