/*
 * Checks the settings of a simulated ad network and decides how its loads turn out. For picks the
 * entry that applies to an ad unit, and NextLoadAnswer takes that entry and produces one answer,
 * using up its script before turning to chance. The script is consumed in the entry itself, so
 * loads that share an entry also share its remaining answers.
 */
#include "services/AdSdkSimulation.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/Register.h"

namespace sky::services {
namespace {

// Reports at most one problem per entry, and looks at the script only once the numbers pass. The
// ranges are written as negated conditions so that NaN, which fails every comparison, is refused
// too.
void ValidateUnit(const AdUnitBehaviour& u, const std::string& at, LoadContext& ctx) {
    if (!(u.fillRate >= 0 && u.fillRate <= 1)) {
        ctx.FailAt(at + "/fillRate", fmt::format("{} must be 0 to 1", u.fillRate));
    } else if (!(u.latency >= 0 && u.latency <= 600)) {
        ctx.FailAt(at + "/latency", fmt::format("{} must be 0 to 600", u.latency));
    } else if (!(u.showSeconds >= 0 && u.showSeconds <= 600)) {
        ctx.FailAt(at + "/showSeconds", fmt::format("{} must be 0 to 600", u.showSeconds));
    } else if (!(u.closeAfter >= 0 && u.closeAfter <= 600)) {
        ctx.FailAt(at + "/closeAfter", fmt::format("{} must be 0 to 600", u.closeAfter));
    } else if (!(u.revenue >= 0 && u.revenue <= 1000)) {
        ctx.FailAt(at + "/revenue", fmt::format("{} must be 0 to 1000", u.revenue));
    } else {
        for (size_t i = 0; i < u.script.size(); ++i) {
            const std::string& s = u.script[i];
            int code = 0;
            // Parsing must stop exactly at the end of the text, which refuses "failed:12x". A bare
            // "failed:" would also stop at its end, having nothing to parse, so the length test
            // rules it out.
            const bool failedWithCode =
                s.starts_with("failed:") &&
                std::from_chars(s.data() + 7, s.data() + s.size(), code).ptr == s.data() + s.size() && s.size() > 7;
            if (s != "loaded" && s != "failed" && !failedWithCode) {
                ctx.FailAt(fmt::format("{}/script/{}", at, i),
                           fmt::format("\"{}\" is not \"loaded\", \"failed\" or \"failed:CODE\"", s));
                return;
            }
        }
    }
}

}  // namespace

void AdSdkSimulation::Validate(LoadContext& ctx) {
    ValidateUnit(banner, "banner", ctx);
    ValidateUnit(mrec, "mrec", ctx);
    ValidateUnit(interstitial, "interstitial", ctx);
    ValidateUnit(rewarded, "rewarded", ctx);
    ValidateUnit(rewardedInterstitial, "rewardedInterstitial", ctx);
    for (size_t i = 0; i < units.size(); ++i) {
        // An entry without an id could never be chosen, because For skips empty ids.
        if (units[i].unit.empty()) ctx.FailAt(fmt::format("units/{}/unit", i), "an entry of units names its ad unit id");
        ValidateUnit(units[i], fmt::format("units/{}", i), ctx);
    }
    if (!(refreshSeconds >= 1 && refreshSeconds <= 3600))
        ctx.FailAt("refreshSeconds", fmt::format("{} must be 1 to 3600", refreshSeconds));
}

// Returns the stored entry and not a copy, so script answers used up through it stay used. The
// first matching entry wins, and the reference holds only while the units list is left unchanged.
AdUnitBehaviour& AdSdkSimulation::For(AdUnitBehaviour& format, const std::string& unit) {
    for (AdUnitBehaviour& u : units)
        if (!unit.empty() && u.unit == unit) return u;
    return format;
}

LoadAnswer NextLoadAnswer(AdUnitBehaviour& unit, std::mt19937& random) {
    LoadAnswer answer;
    if (!unit.script.empty()) {
        // Copied because the erase on the next line destroys the string at the front.
        const std::string next = unit.script.front();
        unit.script.erase(unit.script.begin());
        answer.filled = next == "loaded";
        answer.errorCode = unit.errorCode;
        // Replaces the entry's default code set just above: "failed:3" answers 3, while plain
        // "failed" keeps the default.
        if (next.starts_with("failed:")) std::from_chars(next.data() + 7, next.data() + next.size(), answer.errorCode);
    } else {
        // A rate of 0 never fills, since no draw lies below it, and the second test makes a rate
        // of 1 certain whatever rounding does to the draw. The draw comes first, so every
        // unscripted load advances the generator once.
        answer.filled = std::uniform_real_distribution<float>(0, 1)(random) < unit.fillRate || unit.fillRate >= 1;
        answer.errorCode = unit.errorCode;
    }
    // The code is set on filled answers as well, so callers should look at filled before reading
    // it.
    if (!answer.filled) answer.errorMessage = unit.errorMessage;
    return answer;
}

SKY_RECORD(AdUnitBehaviour) {
    type.Field("unit", &AdUnitBehaviour::unit)
        .Field("fillRate", &AdUnitBehaviour::fillRate)
        .Field("latency", &AdUnitBehaviour::latency)
        .Field("script", &AdUnitBehaviour::script)
        .Field("errorCode", &AdUnitBehaviour::errorCode)
        .Field("errorMessage", &AdUnitBehaviour::errorMessage)
        .Field("displayFails", &AdUnitBehaviour::displayFails)
        .Field("showSeconds", &AdUnitBehaviour::showSeconds)
        .Field("closeAfter", &AdUnitBehaviour::closeAfter)
        .Field("revenue", &AdUnitBehaviour::revenue)
        .Field("currency", &AdUnitBehaviour::currency)
        .Field("network", &AdUnitBehaviour::network);
}

// Validate spells these field names in its error paths, so a rename has to be made in both places.
SKY_REGISTER(AdSdkSimulation, sky::Asset) {
    type.Field("banner", &AdSdkSimulation::banner)
        .Field("mrec", &AdSdkSimulation::mrec)
        .Field("interstitial", &AdSdkSimulation::interstitial)
        .Field("rewarded", &AdSdkSimulation::rewarded)
        .Field("rewardedInterstitial", &AdSdkSimulation::rewardedInterstitial)
        .Field("units", &AdSdkSimulation::units)
        .Field("refreshSeconds", &AdSdkSimulation::refreshSeconds);
}

}  // namespace sky::services
