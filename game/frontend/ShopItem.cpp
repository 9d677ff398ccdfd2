/*
 * Registers the sale fields of a shop item under fixed names, so they can be reached by name.
 */
#include "game/frontend/ShopItem.h"

#include "engine/core/Register.h"

namespace sky::game {

SKY_RECORD(ShopItem) {
    type.Field("PrefKey", &ShopItem::PrefKey)
        .Field("price", &ShopItem::price)
        .Field("icon", &ShopItem::icon)
        .Field("priceType", &ShopItem::priceType)
        .Field("owned", &ShopItem::owned);
}

}  // namespace sky::game
