#pragma once
#include "engine/foundation/EnumBounds.h"

namespace sky::game {

/// How a shop item is paid: with coins, or by watching one rewarded video.
enum class PriceType { Cash = 0, WatchVideo = 1 };
SKY_ENUM_RANGE(PriceType, Cash, WatchVideo)

}  // namespace sky::game
