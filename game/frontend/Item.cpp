/*
 * Registers what a character part adds to its ShopItem base.
 */
#include "game/frontend/Item.h"

#include "engine/core/Register.h"

namespace sky::game {

SKY_REGISTER(Item, ShopItem) {
    type.Field("type", &Item::type).Field("tex", &Item::tex).Field("Obj", &Item::Obj);
}

}  // namespace sky::game
