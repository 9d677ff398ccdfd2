/*
 * Builds the record that pairs an ad unit with its format and registers both fields by name.
 */
#include "game/analytics/AdImpressionData.h"

#include "engine/core/Register.h"

namespace sky::game {

AdImpressionData::AdImpressionData(std::string adUnit, AdFormat format) : AdUnit(std::move(adUnit)), Format(format) {}

SKY_RECORD(AdImpressionData) {
    type.Field("AdUnit", &AdImpressionData::AdUnit).Field("Format", &AdImpressionData::Format);
}

}  // namespace sky::game
