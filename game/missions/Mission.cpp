/*
 * Holds the rules for a mission's goal values and registers the mission and its goal by name.
 * Validate guards the numbers as they are loaded; Complete puts the counter back when the mission
 * is over.
 */
#include "game/missions/Mission.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky::game {

void Mission::Complete() {
    // The asset outlives the scene, so a count left here would carry over to the mission's next
    // run.
    missionGoal.currentAmount = 0;
    isCompleted = true;
}

// A required amount of 0 would make IsReached true before the first unit was counted. The checks
// are chained, so one failure is reported at a time.
void Mission::Validate(LoadContext& ctx) {
    // The icon and the goal type are enumerations: the codec keeps them in range.
    if (missionGoal.requiredAmount < 1)
        ctx.FailAt("missionGoal/requiredAmount", fmt::format("{} must be at least 1", missionGoal.requiredAmount));
    else if (missionGoal.currentAmount < 0)
        ctx.FailAt("missionGoal/currentAmount", fmt::format("{} must not be negative", missionGoal.currentAmount));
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
