#pragma once
#include "engine/foundation/EnumBounds.h"

namespace sky::game {

/// What a part is: a scene object shown on the character, or a texture for its body.
enum class ShopItemType { Object = 0, Texture = 1 };
SKY_ENUM_RANGE(ShopItemType, Object, Texture)

}  // namespace sky::game
