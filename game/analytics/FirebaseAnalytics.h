#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::game {

/// The single wrapper of the analytics service's events: one operation per kind of event, bound
/// to buttons and scene events. Survives scene loads.
class FirebaseAnalytics final : public Component {
public:
    /// The single instance: the latest one made, unless one already survives from an earlier load.
    static inline Ref<FirebaseAnalytics> Ins;

    /// An event named `eventName` without parameters.
    void LogEvent(const std::string& eventName);
    /// An event named `eventName` with one text parameter.
    void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
    /// "level_start_N".
    void LogLevelStart(int levelNum);
    /// "level_start_mode_name_MODE_level_number_N".
    void LogLevelStartWithModeName(int levelNum, const std::string& modeName);
    /// "level_start_mode_name_MODE".
    void LogLevelModeSelection(const std::string& modeName);
    /// "level_complete_N" (the number as given).
    void LogLevelComplete(const std::string& levelNum);
    /// "level_complete_level_numberN".
    void LogLevelComplete(int levelNum);
    /// "level_complete_MODE_level_numberN".
    void LogLevelCompleteWithModeName(int levelNum, const std::string& modeName);
    /// "ShowingAd_TYPE".
    void LogAdShowing(const std::string& AdType);
    /// "level_fail_N" (the number as given).
    void LogLevelFail(const std::string& levelNum);
    /// "level_fail_MODE_level_number_N".
    void LogLevelFail(int levelNum, const std::string& modeName);

protected:
    void Awake() override;
};

}  // namespace sky::game
