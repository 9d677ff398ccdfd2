/*
 * Checks the counting rules of a mission goal on a plain object, then the loading of missions from
 * JSON. The loading test writes one file per case into a temporary content folder, starts a world
 * on it and compares either the loaded fields or the logged reason for refusal.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"
#include "game/missions/Mission.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(MissionTest, TheGoalIsReachedAtTheRequiredCountAndCompletingClearsIt) {
    Mission mission;
    mission.missionGoal.requiredAmount = 2;
    // With 2 required, counts of 1, 2 and 3 give false, true and true: going past the requirement
    // still counts as reached.
    const bool reachedAfter[] = {false, true, true};
    for (bool reached : reachedAfter) {
        mission.missionGoal.EnemyKilled();
        EXPECT_EQ(mission.missionGoal.IsReached(), reached) << mission.missionGoal.currentAmount;
    }
    // Completing puts the count back from 3 to 0, so IsReached turns false while isCompleted
    // remains true.
    mission.Complete();
    EXPECT_EQ(mission.missionGoal.currentAmount, 0);
    EXPECT_TRUE(mission.isCompleted);
    EXPECT_FALSE(mission.missionGoal.IsReached());
}

TEST(MissionTest, AssetsLoadTheirFieldsAndRejectGoalsThatCannotBeCounted) {
    struct Case {
        const char* name;
        const char* fields;
        const char* reason;  // empty: loads
    };
    // Icon 5 in the good case is the highest accepted value and 6 is the first one refused, so the
    // pair pins the upper bound.
    const Case cases[] = {
        {"Good", R"("title": "T", "callingIcon": 5, "missionGoal": {"goalType": 1, "requiredAmount": 4})",
         ""},
        {"BadIcon", R"("callingIcon": 6)", "at /callingIcon: 6 is not a CallingIcon value (0 to 5)"},
        {"BadKind", R"("missionGoal": {"goalType": 2})", "at /missionGoal/goalType: 2 is not a GoalType value (0 to 1)"},
        {"NoGoal", R"("missionGoal": {"requiredAmount": 0})", "at /missionGoal/requiredAmount: 0 must be at least 1"},
        {"Negative", R"("missionGoal": {"currentAmount": -1})", "at /missionGoal/currentAmount: -1 must not be negative"},
    };
    const test::ContentFolder content;
    for (const Case& c : cases)
        content.Write("assets/missions/" + std::string(c.name) + ".json",
                      std::string(R"({"type": "Mission", )") + c.fields + "}");
    test::TestWorld world(content.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors of earlier cases would otherwise add to the count, which is expected to be
        // exactly 0 or 1 for the case at hand.
        Log::ClearCaptured();
        Mission* mission = world.Rt().GetAssets().Load<Mission>(c.name);
        if (*c.reason == '\0') {
            ASSERT_NE(mission, nullptr);
            EXPECT_EQ(mission->title, "T");
            EXPECT_EQ(mission->callingIcon, CallingIcon::Male4);
            EXPECT_EQ(mission->missionGoal.goalType, GoalType::Collect);
            EXPECT_EQ(mission->missionGoal.requiredAmount, 4);
            EXPECT_EQ(Log::ErrorCount(), 0);
            continue;
        }
        // A refused mission yields null and a single error that names both the file and the JSON
        // path of the bad value.
        EXPECT_EQ(mission, nullptr);
        EXPECT_EQ(Log::ErrorCount(), 1);
        EXPECT_TRUE(Log::Contains(std::string(c.name) + ".json"));
        EXPECT_TRUE(Log::Contains(c.reason));
    }
}

}  // namespace
}  // namespace sky::game
