#include "game/missions/Mission.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky::game {

void Mission::Complete() {
    missionGoal.currentAmount = 0;
    isCompleted = true;
}

bool Mission::OnLoaded(std::string& error) {
    const int icon = static_cast<int>(callingIcon);
    const int goal = static_cast<int>(missionGoal.goalType);
    if (icon < 0 || icon > static_cast<int>(CallingIcon::Male4))
        error = fmt::format("callingIcon {} must be 0 to 5", icon);
    else if (goal < 0 || goal > static_cast<int>(GoalType::Collect))
        error = fmt::format("missionGoal.goalType {} must be 0 (Kill) or 1 (Collect)", goal);
    else if (missionGoal.requiredAmount < 1)
        error = fmt::format("missionGoal.requiredAmount {} must be at least 1", missionGoal.requiredAmount);
    else if (missionGoal.currentAmount < 0)
        error = fmt::format("missionGoal.currentAmount {} must not be negative", missionGoal.currentAmount);
    return error.empty();
}

SKY_RECORD(MissionGoal) {
    type.Field("goalType", &MissionGoal::goalType)
        .Field("currentAmount", &MissionGoal::currentAmount)
        .Field("requiredAmount", &MissionGoal::requiredAmount)
        .ReadOnly("IsReached", &MissionGoal::IsReached)
        .Op("EnemyKilled", &MissionGoal::EnemyKilled);
}

SKY_REGISTER(Mission, sky::Asset) {
    type.Field("isActive", &Mission::isActive)
        .Field("title", &Mission::title)
        .Field("description", &Mission::description)
        .Field("xpReward", &Mission::xpReward)
        .Field("goldReward", &Mission::goldReward)
        .Field("callingIcon", &Mission::callingIcon)
        .Field("missionGoal", &Mission::missionGoal)
        .Field("isCompleted", &Mission::isCompleted)
        .Op("Complete", &Mission::Complete);
}

}  // namespace sky::game
