#pragma once
#include "engine/foundation/EnumBounds.h"

namespace sky::game {

/// The three kinds of part categories the shop's tabs show.
enum class ShopButtonType { Skin = 0, Hat = 1, Glasses = 2 };
SKY_ENUM_RANGE(ShopButtonType, Skin, Glasses)

}  // namespace sky::game
