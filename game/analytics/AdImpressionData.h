#pragma once
#include <string>

#include "game/analytics/AdFormat.h"

namespace sky::game {

/// One ad view named for revenue reports: its ad unit id and format.
struct AdImpressionData {
    AdImpressionData() = default;
    /// The view of unit `adUnit` in format `format`.
    AdImpressionData(std::string adUnit, AdFormat format);

    std::string AdUnit;
    AdFormat Format = AdFormat::Banner;
};

}  // namespace sky::game
