/*
 * Checks custom and ad-revenue events and writes each, accepted or refused, to the analytics log.
 * Initialize only sets a flag, and both senders test it before they look at the event itself.
 * Nothing is queued: an event refused before Initialize is not sent later, and without a running
 * log an event leaves no trace.
 */
#include "services/ByteBrewSdk.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "services/AdCallLog.h"
#include "services/AnalyticsLog.h"

namespace sky::services {
namespace {

const bool kRegistered = ModuleCatalog::Add<ByteBrewSdk>(ModuleOrder::kByteBrew);
constexpr const char* kNotStarted = "ByteBrew is not initialised";

}  // namespace

const char* ByteBrewAdTypeName(ByteBrewAdTypes type) {
    switch (type) {
        case ByteBrewAdTypes::Interstitial: return "Interstitial";
        case ByteBrewAdTypes::Reward: return "Reward";
        case ByteBrewAdTypes::Banner: return "Banner";
    }
    // Reached only by an integer outside 0 to 2 cast to the enum.
    return "Banner";
}

void ByteBrewSdk::Initialize() { initialized_ = true; }

void ByteBrewSdk::NewCustomEvent(const std::string& name) {
    AnalyticsLog* log = AnalyticsLog::TryGet();
    if (!log) return;
    if (!initialized_) return log->Record("bytebrew", "custom", name, false, kNotStarted);
    if (name.empty()) return log->Record("bytebrew", "custom", name, false, "event name is empty");
    log->Record("bytebrew", "custom", name, true, {});
}

void ByteBrewSdk::TrackAdEvent(ByteBrewAdTypes type, const std::string& provider, const std::string& adUnitName,
                               double revenue) {
    AnalyticsLog* log = AnalyticsLog::TryGet();
    if (!log) return;
    // Built before the checks, so a refused event also carries its parameters, with the unit name
    // masked.
    nlohmann::json params = {{"adType", ByteBrewAdTypeName(type)}, {"adProvider", provider},
                             {"adUnitName", AdCallLog::Mask(adUnitName)}, {"revenue", revenue}};
    const char* name = "ad_revenue";
    if (!initialized_) return log->Record("bytebrew", "ad", name, false, kNotStarted, std::move(params));
    // NaN compares false with 0, so isfinite has to catch it; 0 itself is accepted.
    if (!std::isfinite(revenue) || revenue < 0)
        return log->Record("bytebrew", "ad", name, false, "revenue must be a number of 0 or more", std::move(params));
    log->Record("bytebrew", "ad", name, true, {}, std::move(params));
}

}  // namespace sky::services
