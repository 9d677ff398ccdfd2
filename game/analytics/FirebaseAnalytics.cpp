/*
 * Turns game events into analytics event names and hands them to the Firebase SDK. The level, mode
 * and ad methods only build a name and pass it to the one-argument LogEvent, which holds the
 * checks for a copy being removed and for an absent SDK. The two-argument-plus-name form reaches
 * the SDK directly and repeats those checks.
 */
#include "game/analytics/FirebaseAnalytics.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "game/analytics/LongLived.h"
#include "services/FirebaseSdk.h"

namespace sky::game {

void FirebaseAnalytics::Awake() {
    // A copy that lost the slot is being destroyed and must not be marked to survive loads.
    if (!TakeInstance(Ins, *this)) return;
    GetGameObject().DontDestroyOnLoad();
}

void FirebaseAnalytics::LogEvent(const std::string& eventName) {
    // A copy giving way to the run's own instance hears the scene's events in its last frame too:
    // only the run's own instance reports them, so nothing is counted twice.
    if (IsGivingWay(*this)) return;
    // Without an SDK the event is dropped, not queued.
    if (auto* sdk = services::FirebaseSdk::TryGet()) sdk->LogEvent(eventName);
}

void FirebaseAnalytics::LogEvent(const std::string& eventName, const std::string& paramName,
                                 const std::string& paramValue) {
    // Needed here as well, because this overload does not go through the one-argument form.
    if (IsGivingWay(*this)) return;
    if (auto* sdk = services::FirebaseSdk::TryGet()) sdk->LogEvent(eventName, {{paramName, paramValue}});
}

void FirebaseAnalytics::LogLevelStart(int levelNum) { LogEvent(fmt::format("level_start_{0}", levelNum)); }

// Mode "Easy" and level 3 give "level_start_mode_name_Easy_level_number_3", which begins with the
// name LogLevelModeSelection sends for that mode.
void FirebaseAnalytics::LogLevelStartWithModeName(int levelNum, const std::string& modeName) {
    LogEvent(fmt::format("level_start_mode_name_{0}_level_number_{1}", modeName, levelNum));
}

void FirebaseAnalytics::LogLevelModeSelection(const std::string& modeName) {
    LogEvent("level_start_mode_name_" + modeName);
}

void FirebaseAnalytics::LogLevelComplete(const std::string& levelNum) { LogEvent("level_complete_" + levelNum); }

// Level 3 gives "level_complete_level_number3", while the text overload turns "3" into
// "level_complete_3", so the argument's type decides which event is logged.
void FirebaseAnalytics::LogLevelComplete(int levelNum) {
    LogEvent(fmt::format("level_complete_level_number{0}", levelNum));
}

void FirebaseAnalytics::LogLevelCompleteWithModeName(int levelNum, const std::string& modeName) {
    LogEvent(fmt::format("level_complete_{0}_level_number{1}", modeName, levelNum));
}

void FirebaseAnalytics::LogAdShowing(const std::string& AdType) { LogEvent("ShowingAd_" + AdType); }

void FirebaseAnalytics::LogLevelFail(const std::string& levelNum) { LogEvent("level_fail_" + levelNum); }

// Unlike the completion names, this one has an underscore before the number:
// "level_fail_Easy_level_number_3".
void FirebaseAnalytics::LogLevelFail(int levelNum, const std::string& modeName) {
    LogEvent(fmt::format("level_fail_{0}_level_number_{1}", modeName, levelNum));
}

// Scene bindings reach the one-argument forms; the others are for code.
SKY_REGISTER(FirebaseAnalytics, sky::Component) {
    // The casts pick one overload each, since the address of an overloaded method is ambiguous by
    // itself.
    type.Static("Ins", &FirebaseAnalytics::Ins)
        .Op("LogEvent", static_cast<void (FirebaseAnalytics::*)(const std::string&)>(&FirebaseAnalytics::LogEvent))
        .Op("LogLevelStart", &FirebaseAnalytics::LogLevelStart)
        .Op("LogLevelModeSelection", &FirebaseAnalytics::LogLevelModeSelection)
        .Op("LogLevelComplete",
            static_cast<void (FirebaseAnalytics::*)(const std::string&)>(&FirebaseAnalytics::LogLevelComplete))
        .Op("LogAdShowing", &FirebaseAnalytics::LogAdShowing)
        .Op("LogLevelFail",
            static_cast<void (FirebaseAnalytics::*)(const std::string&)>(&FirebaseAnalytics::LogLevelFail));
}

}  // namespace sky::game
