/*
 * Runs Animator's IK passes through whole frames of a small test world and checks both the
 * bookkeeping and the resulting pose. Probe components answer OnAnimatorIK by writing goals into
 * the Animator on their own object, and the tests then read back recorded calls, stored goals or
 * bone positions. The first fixture has no bones and looks at the calls and values; the second
 * wires a right arm and a head into the rig and measures where they end up. Probe fields are read
 * during the pass, so a test has to set them before it runs frames.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "AnimationWorld.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"

namespace sky {
namespace {

using nlohmann::json;
using test::AnimationWorld;
using test::State;
using Channel = AnimatorIKSet::Channel;

/// Sets the goals it is given, in the given order, in every IK pass; notes the layers asked for.
class IKProbe : public Component {
public:
    // Empty by default, so a probe that is given no goals still notes the layers but sets nothing.
    std::vector<AvatarIKGoal> order;
    bool lookAt = false;
    std::vector<int> layers;

    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        Animator& a = *GetComponent<Animator>();
        for (AvatarIKGoal goal : order) {
            // Makes the values differ per goal and never zero: a goal with enum value 0 gets k =
            // 1, so position (1, 2, 3) and a turn of 1 radian about Y.
            const float k = static_cast<float>(goal) + 1;
            a.SetIKPosition(goal, {k, 2 * k, 3 * k});
            a.SetIKRotation(goal, glm::angleAxis(k, glm::vec3(0, 1, 0)));
            a.SetIKPositionWeight(goal, 1);
            a.SetIKRotationWeight(goal, 1);
        }
        // Comes after the goals, and the expected list in GoalsAreKeptAndTheirOrderRecorded relies
        // on that order.
        if (lookAt) {
            a.SetLookAtPosition({0, 1, 5});
            a.SetLookAtWeight(1);
        }
    }
};

// Each inner pair starts with a string, which is what makes nlohmann::json build an object here
// and not an array.
json Layer(const std::string& name, bool ikPass) {
    return {{"name", name}, {"ikPass", ikPass}, {"states", {State("Idle")}}};
}

class AnimatorIK : public ::testing::Test {
protected:
    // The layer without a pass sits in the middle, so the expected indices are 0 and 2. A running
    // count of IK layers would give 0 and 1 and fail.
    AnimationWorld w{{{"Rig",
                       {{"type", "AnimatorController"},
                        {"layers", {Layer("Base", true), Layer("Arms", false), Layer("Head", true)}}}},
                      {"NoIK", {{"type", "AnimatorController"}, {"layers", {Layer("Base", false)}}}}}};
    // Members are built in declaration order: the world first, then the animator in it, then the
    // probe on the animator's object.
    Animator& a = w.MakeAnimator("Hero", "Rig");
    IKProbe& probe = a.GetGameObject().AddComponent<IKProbe>();
};

TEST_F(AnimatorIK, OnlyLayersWithAnIKPassAreAskedOncePerUpdate) {
    w.Frames(3);
    // Three frames, each asking layer 0 and then layer 2, so this checks the count and the order
    // together.
    EXPECT_EQ(probe.layers, (std::vector<int>{0, 2, 0, 2, 0, 2}));
    Animator& plain = w.MakeAnimator("Plain", "NoIK");
    IKProbe& plainProbe = plain.GetGameObject().AddComponent<IKProbe>();
    w.Frames(2);
    EXPECT_TRUE(plainProbe.layers.empty());
}

TEST_F(AnimatorIK, GoalsAreKeptAndTheirOrderRecorded) {
    // LeftFoot has enum value 0 but comes last here, so a record sorted by goal would not match.
    probe.order = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot,
                   AvatarIKGoal::LeftFoot};
    probe.lookAt = true;
    w.Frames(1);
    // Rebuilds what the probe does: 2 layers x (4 goals x 4 channels + 2 look-at calls) = 36
    // entries.
    std::vector<AnimatorIKSet> expected;
    for (int layer : {0, 2}) {
        for (AvatarIKGoal goal : probe.order)
            for (Channel c :
                 {Channel::Position, Channel::Rotation, Channel::PositionWeight, Channel::RotationWeight})
                expected.push_back({layer, c, goal});
        // A look-at has no goal. LeftFoot just fills the field, and the comparison below skips it
        // for these two channels.
        expected.push_back({layer, Channel::LookAtPosition, AvatarIKGoal::LeftFoot});
        expected.push_back({layer, Channel::LookAtWeight, AvatarIKGoal::LeftFoot});
    }
    const std::vector<AnimatorIKSet>& sets = a.GetIKSets();
    // Has to stop the test on a mismatch, because the loop indexes both vectors with the same i.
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
        // The rotation was built from k radians about one axis, so its angle gives k back.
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
    // LeftFoot is dropped for the second frame; its weight and position must still be those of the
    // first.
    probe.order = {AvatarIKGoal::RightHand};
    w.Frames(1);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.f);
    // LeftFoot's k is 1, hence (1, 2, 3).
    EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::LeftFoot), glm::vec3(1, 2, 3));
    EXPECT_EQ(a.GetIKSets().size(), 8u);  // only this pass's calls: 4 channels x 2 layers
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
}

TEST_F(AnimatorIK, WeightsClampToZeroToOne) {
    // Called outside an IK pass and read back with no frame in between, so the clamping must show
    // at once: 3 becomes 1, -2 becomes 0 and 1.5 becomes 1.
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
    // One enabled frame leaves {0, 2}; the five disabled frames must add nothing.
    EXPECT_EQ(probe.layers, (std::vector<int>{0, 2}));
}

/// Sets the right hand's goal and the look-at from its fields in every IK pass.
class ReachProbe : public Component {
public:
    glm::vec3 target{0};
    // Full by default, so the hand is pulled to target, the origin unless set. Tests about
    // rotation or looking have to put this to 0 first.
    float weight = 1;
    // glm::quat takes w first, so this is the identity.
    glm::quat rotation{1, 0, 0, 0};
    float rotationWeight = 0;
    glm::vec3 look{0};
    float lookWeight = 0;

    void OnAnimatorIK(int) override {
        Animator& a = *GetComponent<Animator>();
        a.SetIKPosition(AvatarIKGoal::RightHand, target);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
        a.SetIKRotation(AvatarIKGoal::RightHand, rotation);
        a.SetIKRotationWeight(AvatarIKGoal::RightHand, rotationWeight);
        a.SetLookAtPosition(look);
        a.SetLookAtWeight(lookWeight);
    }
};

/// An arm hanging from a shoulder at (0, 2, 0): upper arm and forearm 0.5 long each, bent a little
/// forward at the elbow, and a head above the shoulder.
class RigIK : public ::testing::Test {
protected:
    AnimationWorld w{{{"Rig", {{"type", "AnimatorController"}, {"layers", {Layer("Base", true)}}}}}};
    Animator& a = w.MakeAnimator("Figure", "Rig");
    // The parents form the chain shoulder, elbow, hand. The head hangs from the figure itself, so
    // moving the arm does not carry it along.
    Transform& shoulder = w.World().Make("UpperArm", &a.GetTransform()).GetTransform();
    Transform& elbow = w.World().Make("LowerArm", &shoulder).GetTransform();
    Transform& hand = w.World().Make("Hand", &elbow).GetTransform();
    Transform& head = w.World().Make("Head", &a.GetTransform()).GetTransform();
    ReachProbe& probe = a.GetGameObject().AddComponent<ReachProbe>();
    glm::vec3 restHand{0};

    void SetUp() override {
        shoulder.SetLocalPosition({0, 2, 0});
        // Positions are relative to the parent: the elbow lands at (0, 1.5, 0.05) and the hand at
        // (0, 1, 0). Each bone is sqrt(0.25 + 0.0025), about 0.5025, long.
        elbow.SetLocalPosition({0, -0.5f, 0.05f});
        hand.SetLocalPosition({0, -0.5f, -0.05f});
        head.SetLocalPosition({0, 2.5f, 0});
        a.rig.rightHand = {&shoulder, &elbow, &hand};
        a.rig.head = &head;
        // Read after the whole chain is placed and before a frame can bend it.
        restHand = hand.GetPosition();
    }
    [[nodiscard]] float UpperLength() const {
        // Measured between world positions, so a solver that stretched a bone would show up here.
        return glm::distance(shoulder.GetPosition(), elbow.GetPosition());
    }
    [[nodiscard]] float LowerLength() const { return glm::distance(elbow.GetPosition(), hand.GetPosition()); }
};

TEST_F(RigIK, TheHandReachesTargetsWithinReachAndStretchesTowardsOthers) {
    const float upper = UpperLength(), lower = LowerLength();
    struct Case {
        const char* name;
        glm::vec3 target;
        float weight;
        glm::vec3 expected;  // where the hand ends up
    };
    const glm::vec3 s{0, 2, 0};
    // 6 units from the shoulder, while the arm reaches about 1.005. The hand is expected on the
    // same line at the arm's full length.
    const glm::vec3 far = s + glm::normalize(glm::vec3(3, 1, 2)) * 6.f;
    // Half weight means halfway between the rest and target positions: (0, 1, 0) and (0, 1.6, 0.6)
    // give (0, 1.3, 0.3).
    const Case cases[] = {
        {"in front", {0, 1.6f, 0.6f}, 1, {0, 1.6f, 0.6f}},
        {"to the side, raised", {0.5f, 2.3f, 0.2f}, 1, {0.5f, 2.3f, 0.2f}},
        {"close to the shoulder", {0.1f, 1.9f, 0.2f}, 1, {0.1f, 1.9f, 0.2f}},
        {"half weight", {0, 1.6f, 0.6f}, 0.5f, (restHand + glm::vec3(0, 1.6f, 0.6f)) * 0.5f},
        {"out of reach", far, 1, s + glm::normalize(far - s) * (upper + lower)},
    };
    // The cases share one rig, so each also fails if the previous case's pose leaks into it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.target = c.target;
        probe.weight = c.weight;
        w.Frames(1);
        EXPECT_LT(glm::distance(hand.GetPosition(), c.expected), 1e-3f);
        // Bones keep their lengths whatever the goal.
        EXPECT_NEAR(UpperLength(), upper, 1e-4f);
        EXPECT_NEAR(LowerLength(), lower, 1e-4f);
    }
}

TEST_F(RigIK, EveryUpdateStartsFromTheOwnPoseAndWeightZeroGivesItBack) {
    probe.target = {0.3f, 1.7f, 0.4f};
    w.Frames(5);  // the same goal every frame does not drift
    EXPECT_LT(glm::distance(hand.GetPosition(), probe.target), 1e-3f);
    probe.weight = 0;
    w.Frames(1);
    EXPECT_LT(glm::distance(hand.GetPosition(), restHand), 1e-5f);
    // The elbow is checked as well, since a hand back in place does not prove that the arm is bent
    // as before.
    EXPECT_LT(glm::distance(elbow.GetPosition(), glm::vec3(0, 1.5f, 0.05f)), 1e-5f);
}

TEST_F(RigIK, TheHandTurnsAndTheHeadLooksWithTheirWeights) {
    // Keeps the default target from moving the arm, so that the hand's rotation is tested alone.
    probe.weight = 0;
    probe.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    probe.rotationWeight = 1;
    probe.look = {3, 2.5f, 0};  // to the right of the head
    probe.lookWeight = 1;
    w.Frames(1);
    // With equal rotations the product is the identity, whose angle is 0.
    EXPECT_LT(glm::angle(hand.GetRotation() * glm::inverse(probe.rotation)), 1e-3f);
    EXPECT_LT(glm::distance(head.GetForward(), glm::vec3(1, 0, 0)), 1e-4f);
    probe.rotationWeight = 0.5f;
    probe.lookWeight = 0.5f;
    w.Frames(1);
    // The hand rests unrotated, so half of the 90 degree turn is 45. The head goes from +Z halfway
    // to +X, also 45.
    EXPECT_NEAR(glm::degrees(glm::angle(hand.GetRotation())), 45.f, 0.1f);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(head.GetForward(), glm::vec3(0, 0, 1)))), 45.f, 0.1f);
    probe.lookWeight = 0;
    w.Frames(1);
    EXPECT_LT(glm::distance(head.GetForward(), glm::vec3(0, 0, 1)), 1e-5f);
}

TEST(AnimatorRigConfig, ALimbMustBeWholeAndAChain) {
    test::TestWorld world;
    // An empty string stands for no error: a rig with just a head is accepted.
    EXPECT_EQ(test::ConfigError("Animator", R"("rig": {"head": "Test"})"), "");
    const std::string partial = test::ConfigError("Animator", R"("rig": {"rightHand": {"upper": "Test"}})");
    EXPECT_NE(partial.find("/rig/rightHand"), std::string::npos) << partial;
    EXPECT_NE(partial.find("needs all of upper, lower and end"), std::string::npos) << partial;
    // The limb is complete this time, but its three bones name one object, so none is below
    // another.
    const std::string loop = test::ConfigError(
        "Animator", R"("rig": {"leftFoot": {"upper": "Test", "lower": "Test", "end": "Test"}})");
    EXPECT_NE(loop.find("/rig/leftFoot: is not a chain"), std::string::npos) << loop;
}

TEST_F(RigIK, ALimbThatIsNotAChainIsLeftAloneWithOneError) {
    // The head is not below the shoulder and the hand is not below the head, so the chain is
    // broken at both links.
    a.rig.rightHand = {&shoulder, &head, &hand};
    probe.target = {0, 1.6f, 0.6f};
    // Several frames, so that an error repeated per frame would push the count above one.
    w.Frames(3);
    EXPECT_LT(glm::distance(hand.GetPosition(), restHand), 1e-6f);
    int errors = 0;
    for (const Log::Entry& e : Log::Captured())
        if (e.level == Log::Level::Error && e.text.find("not a chain") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace sky
