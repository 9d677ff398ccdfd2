/*
 * Runs several animators in one world and checks how the system that drives them counts, orders
 * and times their updates. Each test plays the same one-state controller, whose looping state
 * lasts one second, so normalized time equals the scaled seconds played.
 */
#include "engine/animation/AnimationSystem.h"

#include <gtest/gtest.h>

#include "AnimationWorld.h"
#include "engine/animation/Animator.h"

namespace sky {
namespace {

using nlohmann::json;
using test::AnimationWorld;
using test::State;

/// In its IK pass, reads the time of another object's animator.
class TimeWatcher : public Component {
public:
    Ref<Animator> watched;
    std::vector<float> seen;
    // Called during frames because the rig's layer has ikPass set. It uses the reference
    // unchecked, so watched must be assigned before the first frame runs.
    void OnAnimatorIK(int) override { seen.push_back(watched->GetCurrentStateInfo(0).normalizedTime); }
};

json Rig() {
    return {{"type", "AnimatorController"},
            {"layers", {{{"name", "Base"}, {"ikPass", true}, {"states", {State("Idle", 1, true)}}}}}};
}

TEST(AnimationSystem, CountsEnabledAnimators) {
    AnimationWorld w({{"Rig", Rig()}});
    AnimationSystem* system = AnimationSystem::TryGet();
    ASSERT_NE(system, nullptr);
    Animator& first = w.MakeAnimator("A", "Rig");
    Animator& second = w.MakeAnimator("B", "Rig");
    EXPECT_EQ(&AnimationSystem::Get(), system);
    EXPECT_EQ(system->GetAnimatorCount(), 2u);
    first.SetEnabled(false);
    EXPECT_EQ(system->GetAnimatorCount(), 1u);
    Destroy(&second.GetGameObject());
    // Destroyed objects are counted out only after a frame has run; the first animator is still
    // disabled, which leaves 0.
    w.Frames(1);
    EXPECT_EQ(system->GetAnimatorCount(), 0u);
    first.SetEnabled(true);
    EXPECT_EQ(system->GetAnimatorCount(), 1u);
}

TEST(AnimationSystem, EveryAnimatorAdvancesBeforeAnyIKPass) {
    AnimationWorld w({{"Rig", Rig()}});
    Animator& watcherAnimator = w.MakeAnimator("Watcher", "Rig");  // registered first
    Animator& watched = w.MakeAnimator("Watched", "Rig");
    TimeWatcher& watcher = watcherAnimator.GetGameObject().AddComponent<TimeWatcher>();
    watcher.watched = watched;
    w.Frames(3);
    ASSERT_EQ(watcher.seen.size(), 3u);
    EXPECT_FLOAT_EQ(watcher.seen.back(), watched.GetCurrentStateInfo(0).normalizedTime);
    // If the watched animator advanced after this pass, the first reading would be 0 and not one
    // frame, about 0.0167.
    EXPECT_NEAR(watcher.seen.front(), w.Seconds(1), 1e-5);
}

TEST(AnimationSystem, AdvancesOnScaledTime) {
    AnimationWorld w({{"Rig", Rig()}});
    Animator& a = w.MakeAnimator("A", "Rig");
    w.Frames(30);
    const double before = a.GetCurrentStateInfo(0).normalizedTime;
    Time::SetTimeScale(0.25f);
    w.Frames(40);
    // Seconds reads the time scale at the moment of the call, so this adds 40 * 0.25 / 60, about
    // 0.167, to the earlier 0.5.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, before + w.Seconds(40), 1e-4);
}

}  // namespace
}  // namespace sky
