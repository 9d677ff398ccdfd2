#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "game/frontend/ShopItem.h"
#include "game/frontend/ShopItemType.h"

namespace sky::game {

/// One part of a character: a body texture or an object on the character.
struct Item : ShopItem {
    ShopItemType type = ShopItemType::Object;
    /// The body texture of a Texture part.
    Ref<Texture> tex;
    /// The object of an Object part (an empty object for "nothing").
    Ref<GameObject> Obj;
};

}  // namespace sky::game
