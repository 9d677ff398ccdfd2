/*
 * Simulates an analytics service whose events end up as lines in the analytics log. LogEvent
 * checks an event first, then either sends it or, while collection is off, holds it until
 * SetAnalyticsCollectionEnabled releases the queue. Dependency checks are countdowns that
 * AfterUpdate runs down and answers on the frame loop. The crash reporter is armed from
 * construction on, but records of earlier runs are read only when fatal reporting is switched on.
 */
#include "services/FirebaseSdk.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "services/AnalyticsLog.h"
#include "services/CrashReporter.h"
#include "services/SimulationSettings.h"

namespace sky::services {
namespace {

const bool kRegistered = ModuleCatalog::Add<FirebaseSdk>(ModuleOrder::kFirebase);

// These limits are inclusive: a name of 40 passes and one of 41 is refused.
constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxValueLength = 100;
constexpr size_t kMaxParameters = 25;
// Matched with case, against event and parameter names alike; the reserved names below apply to
// events only.
constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};
// Names the service keeps for the events it logs by itself.
constexpr std::array<std::string_view, 22> kReservedNames = {
    "ad_activeview", "ad_click", "ad_exposure", "ad_impression", "ad_query", "adunit_exposure",
    "app_clear_data", "app_exception", "app_remove", "app_update", "app_upgrade", "error",
    "first_open", "first_visit", "in_app_purchase", "notification_dismiss", "notification_foreground",
    "notification_open", "notification_receive", "os_update", "session_start", "user_engagement"};

// Parameters become a JSON object, so when a key occurs twice the later value wins.
void RecordEvent(const std::string& name, const FirebaseSdk::Parameters& parameters, bool sent,
                 const std::string& reason) {
    AnalyticsLog* log = AnalyticsLog::TryGet();
    if (!log) return;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    log->Record("firebase", "event", name, sent, reason, std::move(params));
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

// Written as a negated range so that NaN, which fails both comparisons, is refused too.
void FirebaseSimulation::Validate(LoadContext& ctx) {
    if (!(answerSeconds >= 0 && answerSeconds <= 60))
        ctx.FailAt("answerSeconds", fmt::format("{} must be 0 to 60", answerSeconds));
}

FirebaseSdk::FirebaseSdk(const ModuleConfig& config)
    : crashes_(std::make_unique<CrashReporter>(config.dataDir.empty() ? DataFolder::Default() : config.dataDir)) {}

// Events still held at the end were never sent; they are recorded as such, with the reason, rather
// than vanishing.
FirebaseSdk::~FirebaseSdk() {
    for (const Held& event : held_) RecordEvent(event.name, event.parameters, false, "analytics collection is off");
}

void FirebaseSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    const FirebaseSimulation* sim = LoadSimulationSettings<FirebaseSimulation>("FirebaseSimulation");
    // The delay is fixed here, at the time of the call, while the status is read when the answer
    // falls due. Without the asset the delay is 0.1 seconds.
    checks_.emplace_back(sim ? sim->answerSeconds : 0.1, std::move(then));
}

void FirebaseSdk::AfterUpdate(float) {
    if (checks_.empty()) return;
    const FirebaseSimulation* sim = LoadSimulationSettings<FirebaseSimulation>("FirebaseSimulation");
    const DependencyStatus status = sim ? sim->dependencyStatus : DependencyStatus::Available;
    auto due = std::stable_partition(checks_.begin(), checks_.end(), [](auto& check) {
        check.first -= Time::UnscaledDeltaTime();
        // Checks with time left move to the front and due ones to the back, both in call order.
        // Exactly 0 counts as due, so a delay of 0 is answered at the next AfterUpdate, not inside
        // the call.
        return check.first > 0;
    });
    // The due callbacks are moved out and their entries erased before any of them runs, because a
    // callback may start another check and so grow checks_ during the loop.
    std::vector<std::function<void(DependencyStatus)>> answers;
    for (auto it = due; it != checks_.end(); ++it) answers.push_back(std::move(it->second));
    checks_.erase(due, checks_.end());
    for (auto& answer : answers)
        if (answer) answer(status);
}

void FirebaseSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    collection_ = enabled;
    if (!enabled) return;
    // The queue is emptied before sending, so switching collection on again cannot send an event
    // twice. Held events go out in the order they were logged, but the log stamps them with the
    // time of sending.
    std::vector<Held> held = std::move(held_);
    held_.clear();
    for (const Held& event : held) Send(event);
}

void FirebaseSdk::LogEvent(const std::string& name) { LogEvent(name, {}); }

// The check comes before the collection test, so a refused event is recorded at once even while
// collection is off, and the queue holds only events that passed.
void FirebaseSdk::LogEvent(const std::string& name, const Parameters& parameters) {
    if (const std::string reason = CheckEvent(name, parameters); !reason.empty()) {
        RecordEvent(name, parameters, false, reason);
        return;
    }
    if (!collection_) {
        held_.push_back({name, parameters});
        return;
    }
    Send({name, parameters});
}

void FirebaseSdk::Send(const Held& event) { RecordEvent(event.name, event.parameters, true, {}); }

// Does not arm or disarm the crash reporter; it decides only whether earlier records are reported
// now. Reading removes the files, so a second call does not report the same crash again.
void FirebaseSdk::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    fatal_ = fatal;
    if (!fatal) return;
    AnalyticsLog* log = AnalyticsLog::TryGet();
    // These go straight to the log without CheckEvent, so the value length limit does not cut off
    // or refuse a long stack.
    for (const CrashReporter::Record& r : crashes_->TakeEarlierRecords())
        if (log) log->Record("firebase", "fatal", "crash", true, {}, {{"error", r.error}, {"stack", r.stack}});
}

// Rules are tried in order and the first one broken gives the reason. "ga_level" is refused for
// its prefix in either role, while "ad_click" is refused as an event name but accepted as a
// parameter name.
std::string FirebaseSdk::CheckName(const std::string& name, bool parameter) {
    const char* what = parameter ? "parameter name" : "event name";
    if (name.empty()) return fmt::format("{} is empty", what);
    if (name.size() > kMaxNameLength)
        return fmt::format("{} is {} characters long; at most {}", what, name.size(), kMaxNameLength);
    // The cast matters: passing isalpha a negative char, as a non-ASCII byte can be, is undefined.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return fmt::format("{} must start with a letter", what);
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return fmt::format("{} may hold only letters, digits and underscores", what);
    for (std::string_view prefix : kReservedPrefixes)
        if (name.starts_with(prefix)) return fmt::format("{} uses the reserved prefix \"{}\"", what, prefix);
    if (!parameter && std::find(kReservedNames.begin(), kReservedNames.end(), name) != kReservedNames.end())
        return "event name is reserved";
    return {};
}

// Stops at the first problem: the event name, then the parameter count, then each key and its
// value in order. One bad parameter refuses the whole event, and an empty value is accepted.
std::string FirebaseSdk::CheckEvent(const std::string& name, const Parameters& parameters) {
    if (std::string reason = CheckName(name, false); !reason.empty()) return reason;
    if (parameters.size() > kMaxParameters)
        return fmt::format("{} parameters; at most {}", parameters.size(), kMaxParameters);
    for (const auto& [key, value] : parameters) {
        if (std::string reason = CheckName(key, true); !reason.empty()) return reason;
        if (value.size() > kMaxValueLength)
            return fmt::format("value of \"{}\" is {} characters long; at most {}", key, value.size(), kMaxValueLength);
    }
    return {};
}

SKY_REGISTER(FirebaseSimulation, sky::Asset) {
    type.Field("dependencyStatus", &FirebaseSimulation::dependencyStatus)
        .Field("answerSeconds", &FirebaseSimulation::answerSeconds);
}

}  // namespace sky::services
