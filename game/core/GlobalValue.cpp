/*
 * Gives the rest of the game typed access to six integers of core progress in the persistent
 * store. Each getter and setter is a single store call under its own key, with a fallback for a
 * key that is absent. The setters write without calling Save themselves, and the registration
 * exposes the same pairs as properties, next to the key names.
 */
#include "game/core/GlobalValue.h"

#include "engine/core/Register.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/Store.h"

namespace sky::game {
namespace {
// Asks the runtime on each call instead of keeping a reference, so the accessors need a runtime
// that already exists.
Store& S() { return Runtime::Get().GetStore(); }
}  // namespace

int GlobalValue::GetCurrentAmount() { return S().GetInt(Coins, 0); }
// Written as given, with no clamp: a caller that spends coins has to check the balance first.
void GlobalValue::SetCurrentAmount(int value) { S().SetInt(Coins, value); }
int GlobalValue::GetSelectedPlayer() { return S().GetInt(Player, 0); }
void GlobalValue::SetSelectedPlayer(int value) { S().SetInt(Player, value); }
int GlobalValue::GetCurrentMission() { return S().GetInt(Mission, 0); }
void GlobalValue::SetCurrentMission(int value) { S().SetInt(Mission, value); }
// The one fallback that is not 0: in a fresh store the daily rewards begin at day 1.
int GlobalValue::GetDailyRewardDay() { return S().GetInt(RewardDay, 1); }
void GlobalValue::SetDailyRewardDay(int value) { S().SetInt(RewardDay, value); }
int GlobalValue::GetTutorialComplete() { return S().GetInt(Tutorial, 0); }
void GlobalValue::SetTutorialComplete(int value) { S().SetInt(Tutorial, value); }
int GlobalValue::GetPrivacyPolicy() { return S().GetInt(policy, 0); }
void GlobalValue::SetPrivacyPolicy(int value) { S().SetInt(policy, value); }

// The key strings are const objects and the casts only drop that qualifier; writing to a key
// through these pointers would be undefined behaviour.
SKY_REGISTER(GlobalValue, void) {
    type.Property("CurrentAmount", &GlobalValue::GetCurrentAmount, &GlobalValue::SetCurrentAmount)
        .Property("SelectedPlayer", &GlobalValue::GetSelectedPlayer, &GlobalValue::SetSelectedPlayer)
        .Property("CurrentMission", &GlobalValue::GetCurrentMission, &GlobalValue::SetCurrentMission)
        .Property("DailyRewardDay", &GlobalValue::GetDailyRewardDay, &GlobalValue::SetDailyRewardDay)
        .Property("TutorialComplete", &GlobalValue::GetTutorialComplete, &GlobalValue::SetTutorialComplete)
        .Property("PrivacyPolicy", &GlobalValue::GetPrivacyPolicy, &GlobalValue::SetPrivacyPolicy)
        .Static("Coins", const_cast<std::string*>(&GlobalValue::Coins))
        .Static("Player", const_cast<std::string*>(&GlobalValue::Player))
        .Static("Mission", const_cast<std::string*>(&GlobalValue::Mission))
        .Static("RewardDay", const_cast<std::string*>(&GlobalValue::RewardDay))
        .Static("Tutorial", const_cast<std::string*>(&GlobalValue::Tutorial))
        .Static("policy", const_cast<std::string*>(&GlobalValue::policy));
}

}  // namespace sky::game
