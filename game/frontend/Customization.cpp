/*
 * Registers what a playable character adds to its ShopItem base: body material, texture property
 * and part categories.
 */
#include "game/frontend/Customization.h"

#include "engine/core/Register.h"

namespace sky::game {

SKY_REGISTER(Customization, ShopItem) {
    type.Field("bodyMat", &Customization::bodyMat)
        .Field("bodyTexProp", &Customization::bodyTexProp)
        .Field("categories", &Customization::categories);
}

}  // namespace sky::game
