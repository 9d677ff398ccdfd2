#pragma once
#include <string>

namespace sky::game {

/// The six keys of the core progress in the persistent store. Nothing is cached: every read and
/// write goes to the store, so a value written in one scene is seen at once in every other.
class GlobalValue {
public:
    static inline const std::string Coins = "coins";
    static inline const std::string Player = "SelectedPlayer";
    static inline const std::string Mission = "MissionIndex";
    static inline const std::string RewardDay = "DailyRewardDay";
    static inline const std::string Tutorial = "TutorialComplete";
    static inline const std::string policy = "PrivacyPolicy";

    static int GetCurrentAmount();
    static void SetCurrentAmount(int value);
    static int GetSelectedPlayer();
    static void SetSelectedPlayer(int value);
    static int GetCurrentMission();
    static void SetCurrentMission(int value);
    /// 1 when absent.
    static int GetDailyRewardDay();
    static void SetDailyRewardDay(int value);
    static int GetTutorialComplete();
    static void SetTutorialComplete(int value);
    static int GetPrivacyPolicy();
    static void SetPrivacyPolicy(int value);
};

}  // namespace sky::game
