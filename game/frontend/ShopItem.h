#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/frontend/PriceType.h"

namespace sky::game {

/// The sale data of a character or a part.
struct ShopItem {
    /// Store key of the item: unique per character, and per part within one character.
    std::string PrefKey = "Product";
    /// Price in coins; 0 or less makes the item free, and free counts as owned.
    int price = 0;
    /// Picture for the shop button; optional.
    Ref<Sprite> icon;
    PriceType priceType = PriceType::Cash;
    /// Owned from the start.
    bool owned = false;
};

}  // namespace sky::game
