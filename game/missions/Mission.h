#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/foundation/EnumBounds.h"

namespace sky::game {

/// Caller pictures; the value indexes MissionManager::charIcons.
enum class CallingIcon { Female1 = 0, Female2 = 1, Male1 = 2, Male2 = 3, Male3 = 4, Male4 = 5 };
SKY_ENUM_RANGE(CallingIcon, Female1, Male4)

/// What the goal describes; both kinds count the same way, through MissionManager::EnemyKilled.
enum class GoalType { Kill = 0, Collect = 1 };
SKY_ENUM_RANGE(GoalType, Kill, Collect)

/// A mission's goal and its counter.
struct MissionGoal {
    GoalType goalType = GoalType::Kill;
    int currentAmount = 0;
    int requiredAmount = 1;

    /// True once the count has reached the required amount.
    [[nodiscard]] bool IsReached() const { return currentAmount >= requiredAmount; }
    /// One more unit of the goal achieved.
    void EnemyKilled() { ++currentAmount; }
};

/// One mission offered by phone (data asset). It lives for the whole run, so its run-time
/// fields keep their values across scene loads but not across launches.
class Mission final : public Asset {
public:
    /// Clears the counter and marks the mission done for this run.
    void Complete();
    /// Rejects a goal that could never be counted or a caller picture that does not exist.
    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;

    bool isActive = false;
    std::string title;
    std::string description;
    int xpReward = 0;
    int goldReward = 0;
    CallingIcon callingIcon = CallingIcon::Female1;
    MissionGoal missionGoal;
    bool isCompleted = false;
};

}  // namespace sky::game
