/*
 * Maps an ad format to its report name.
 */
#include "game/analytics/AdFormat.h"

namespace sky::game {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::MREC: return "MREC";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::AppOpen: return "AppOpen";
    }
    // Reached only by a value outside the enum, such as 7.
    return "Banner";
}

}  // namespace sky::game
