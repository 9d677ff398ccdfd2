#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "AnimationWorld.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"

namespace sky {
namespace {

using nlohmann::json;
using test::AnimationWorld;

json Key(float time, glm::vec3 degrees) { return {{"time", time}, {"rotation", {degrees.x, degrees.y, degrees.z}}}; }

json Clip(json keys) { return {{"type", "AnimationClip"}, {"bones", {{{"bone", "Arm"}, {"keys", std::move(keys)}}}}}; }

bool Same(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

glm::quat X(float degrees) { return Transform::EulerToQuat({degrees, 0, 0}); }

TEST(AnimationClip, AStatesClipPosesItsBoneAndACrossFadeBlendsTheTwoClips) {
    json swing = test::State("Swing"), hold = test::State("Hold");
    swing["clip"] = "SwingClip";
    hold["clip"] = "HoldClip";
    AnimationWorld w({{"SwingClip", Clip({Key(0, {0, 0, 0}), Key(0.5f, {90, 0, 0}), Key(1, {0, 0, 0})})},
                      {"HoldClip", Clip({Key(0, {0, 90, 0})})},
                      {"Pose", test::OneLayer(json::array(), {swing, hold})}});
    Animator& a = w.MakeAnimator("Figure", "Pose");
    Transform& arm = w.World().Make("Arm", &a.GetGameObject().GetTransform()).GetTransform();

    w.Frames(15);
    const float t = a.GetCurrentStateInfo(0).normalizedTime;
    ASSERT_GT(t, 0.1f);
    ASSERT_LT(t, 0.5f);
    EXPECT_TRUE(Same(arm.GetLocalRotation(), X(180 * t))) << "slerped between the keys";

    a.CrossFade("Hold", 0.5f);
    w.Frames(18);
    ASSERT_TRUE(a.IsInTransition(0));
    const float blend = a.GetTransitionProgress(0);
    const float from = a.GetPreviousStateInfo(0).normalizedTime;
    ASSERT_GT(from, 0.5f);
    const glm::quat expected =
        glm::slerp(X(180 * (1 - from)), Transform::EulerToQuat({0, 90, 0}), blend);
    EXPECT_TRUE(Same(arm.GetLocalRotation(), expected));

    w.Frames(40);
    EXPECT_TRUE(Same(arm.GetLocalRotation(), Transform::EulerToQuat({0, 90, 0}))) << "the blend is over";
}

TEST(AnimationClip, BadKeysFailWithTheirPlace) {
    const struct {
        json clip;
        const char* place;
    } cases[] = {
        {Clip({Key(0.5f, {}), Key(0.2f, {})}), "/bones/0/keys/1/time"},
        {Clip({Key(0, {}), Key(1.5f, {})}), "/bones/0/keys/1/time"},
        {Clip(json::array()), "/bones/0/keys"},
        {{{"type", "AnimationClip"}, {"bones", {{{"keys", {Key(0, {})}}}}}}, "/bones/0/bone"},
    };
    for (const auto& c : cases) {
        AnimationWorld w({{"Broken", c.clip}});
        Log::ClearCaptured();
        EXPECT_EQ(w.World().Rt().GetAssets().Load<AnimationClip>("Broken"), nullptr) << c.place;
        ASSERT_FALSE(Log::Captured().empty()) << c.place;
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace sky
