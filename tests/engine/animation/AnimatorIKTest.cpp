#include <gtest/gtest.h>

#include "AnimationWorld.h"
#include "engine/animation/Animator.h"

namespace sky {
namespace {

using nlohmann::json;
using test::AnimationWorld;
using test::State;
using Channel = AnimatorIKSet::Channel;

/// Sets the goals it is given, in the given order, in every IK pass; notes the layers asked for.
class IKProbe : public Component {
public:
    std::vector<AvatarIKGoal> order;
    bool lookAt = false;
    std::vector<int> layers;

    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        Animator& a = *GetComponent<Animator>();
        for (AvatarIKGoal goal : order) {
            const float k = static_cast<float>(goal) + 1;
            a.SetIKPosition(goal, {k, 2 * k, 3 * k});
            a.SetIKRotation(goal, glm::angleAxis(k, glm::vec3(0, 1, 0)));
            a.SetIKPositionWeight(goal, 1);
            a.SetIKRotationWeight(goal, 1);
        }
        if (lookAt) {
            a.SetLookAtPosition({0, 1, 5});
            a.SetLookAtWeight(1);
        }
    }
};

json Layer(const std::string& name, bool ikPass) {
    return {{"name", name}, {"ikPass", ikPass}, {"states", {State("Idle")}}};
}

class AnimatorIK : public ::testing::Test {
protected:
    AnimationWorld w{{{"Rig",
                       {{"type", "AnimatorController"},
                        {"layers", {Layer("Base", true), Layer("Arms", false), Layer("Head", true)}}}},
                      {"NoIK", {{"type", "AnimatorController"}, {"layers", {Layer("Base", false)}}}}}};
    Animator& a = w.MakeAnimator("Hero", "Rig");
    IKProbe& probe = a.GetGameObject().AddComponent<IKProbe>();
};

TEST_F(AnimatorIK, OnlyLayersWithAnIKPassAreAskedOncePerUpdate) {
    w.Frames(3);
    EXPECT_EQ(probe.layers, (std::vector<int>{0, 2, 0, 2, 0, 2}));
    Animator& plain = w.MakeAnimator("Plain", "NoIK");
    IKProbe& plainProbe = plain.GetGameObject().AddComponent<IKProbe>();
    w.Frames(2);
    EXPECT_TRUE(plainProbe.layers.empty());
}

TEST_F(AnimatorIK, GoalsAreKeptAndTheirOrderRecorded) {
    probe.order = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot,
                   AvatarIKGoal::LeftFoot};
    probe.lookAt = true;
    w.Frames(1);
    std::vector<AnimatorIKSet> expected;
    for (int layer : {0, 2}) {
        for (AvatarIKGoal goal : probe.order)
            for (Channel c :
                 {Channel::Position, Channel::Rotation, Channel::PositionWeight, Channel::RotationWeight})
                expected.push_back({layer, c, goal});
        expected.push_back({layer, Channel::LookAtPosition, AvatarIKGoal::LeftFoot});
        expected.push_back({layer, Channel::LookAtWeight, AvatarIKGoal::LeftFoot});
    }
    const std::vector<AnimatorIKSet>& sets = a.GetIKSets();
    ASSERT_EQ(sets.size(), expected.size());
    for (size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sets[i].layer, expected[i].layer);
        EXPECT_EQ(sets[i].channel, expected[i].channel);
        if (sets[i].channel != Channel::LookAtPosition && sets[i].channel != Channel::LookAtWeight) {
            EXPECT_EQ(sets[i].goal, expected[i].goal);
        }
    }
    for (AvatarIKGoal goal : probe.order) {
        const float k = static_cast<float>(goal) + 1;
        EXPECT_EQ(a.GetIKPosition(goal), glm::vec3(k, 2 * k, 3 * k));
        EXPECT_FLOAT_EQ(glm::angle(a.GetIKRotation(goal)), k);
        EXPECT_FLOAT_EQ(a.GetIKPositionWeight(goal), 1.f);
        EXPECT_FLOAT_EQ(a.GetIKRotationWeight(goal), 1.f);
    }
    EXPECT_EQ(a.GetLookAtPosition(), glm::vec3(0, 1, 5));
    EXPECT_FLOAT_EQ(a.GetLookAtWeight(), 1.f);
}

TEST_F(AnimatorIK, GoalsNotSetInAPassKeepTheirValues) {
    probe.order = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot};
    w.Frames(1);
    probe.order = {AvatarIKGoal::RightHand};
    w.Frames(1);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.f);
    EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::LeftFoot), glm::vec3(1, 2, 3));
    EXPECT_EQ(a.GetIKSets().size(), 8u);  // only this pass's calls: 4 channels x 2 layers
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
}

TEST_F(AnimatorIK, WeightsClampToZeroToOne) {
    a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 3);
    a.SetIKRotationWeight(AvatarIKGoal::LeftHand, -2);
    a.SetLookAtWeight(1.5f);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.f);
    EXPECT_FLOAT_EQ(a.GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.f);
    EXPECT_FLOAT_EQ(a.GetLookAtWeight(), 1.f);
}

TEST_F(AnimatorIK, ADisabledAnimatorAsksForNothing) {
    w.Frames(1);
    a.SetEnabled(false);
    w.Frames(5);
    EXPECT_EQ(probe.layers, (std::vector<int>{0, 2}));
}

}  // namespace
}  // namespace sky
