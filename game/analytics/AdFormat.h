#pragma once
#include "engine/foundation/EnumBounds.h"

namespace sky::game {

/// Ad formats, stored as integers; revenue reports send their names.
enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };
SKY_ENUM_RANGE(AdFormat, Banner, AppOpen)

/// The value's name: "Banner", "MREC", "Interstitial", "Rewarded", "AppOpen".
[[nodiscard]] const char* AdFormatName(AdFormat format);

}  // namespace sky::game
