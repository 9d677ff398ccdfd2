/*
 * Checks how animation clips turn into bone rotations, from loading their JSON to posing a
 * figure's Transforms. Small helpers build clips and controllers as JSON, an AnimationWorld loads
 * them and steps frames, and the tests compare a child object's local rotation with an angle
 * worked out from the animator's own reported time. They cover cross-fades, posing at intervals or
 * only in sight, and motions blended by a parameter. The sampler is also held bit for bit against
 * a plain reference, and broken assets have to fail with the path of the bad value.
 */
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AnimationWorld.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSight.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Transform.h"

namespace sky {
namespace {

using nlohmann::json;
using test::AnimationWorld;

// The pairs inside the braces become a JSON object because each starts with a string; the three
// plain numbers become an array of Euler angles.
json Key(float time, glm::vec3 degrees) { return {{"time", time}, {"rotation", {degrees.x, degrees.y, degrees.z}}}; }

// A clip for the one bone "Arm". Bones are matched to scene objects by name, which is why the
// tests create a child called "Arm" under the figure.
json Clip(json keys) { return {{"type", "AnimationClip"}, {"bones", {{{"bone", "Arm"}, {"keys", std::move(keys)}}}}}; }

bool Same(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

glm::quat X(float degrees) { return Transform::EulerToQuat({degrees, 0, 0}); }

TEST(AnimationClip, AStatesClipPosesItsBoneAndACrossFadeBlendsTheTwoClips) {
    json swing = test::State("Swing"), hold = test::State("Hold");
    swing["clip"] = "SwingClip";
    hold["clip"] = "HoldClip";
    // The swing goes from 0 to 90 degrees and back in one cycle, so the angle is 180 * t up to t =
    // 0.5 and 180 * (1 - t) after it. The hold has a single key and so keeps its rotation at any
    // time.
    AnimationWorld w({{"SwingClip", Clip({Key(0, {0, 0, 0}), Key(0.5f, {90, 0, 0}), Key(1, {0, 0, 0})})},
                      {"HoldClip", Clip({Key(0, {0, 90, 0})})},
                      {"Pose", test::OneLayer(json::array(), {swing, hold})}});
    Animator& a = w.MakeAnimator("Figure", "Pose");
    Transform& arm = w.World().Make("Arm", &a.GetGameObject().GetTransform()).GetTransform();

    w.Frames(15);
    const float t = a.GetCurrentStateInfo(0).normalizedTime;
    // These two guards keep t on the rising half, the only part where 180 * t holds: t = 0.25
    // gives 45 degrees.
    ASSERT_GT(t, 0.1f);
    ASSERT_LT(t, 0.5f);
    EXPECT_TRUE(Same(arm.GetLocalRotation(), X(180 * t))) << "slerped between the keys";

    a.CrossFade("Hold", 0.5f);
    w.Frames(18);
    ASSERT_TRUE(a.IsInTransition(0));
    const float blend = a.GetTransitionProgress(0);
    const float from = a.GetPreviousStateInfo(0).normalizedTime;
    // The clip being left goes on running during the fade and is now on its falling half, so the
    // expected angle uses 1 - from: 0.75 gives 45 degrees.
    ASSERT_GT(from, 0.5f);
    const glm::quat expected =
        glm::slerp(X(180 * (1 - from)), Transform::EulerToQuat({0, 90, 0}), blend);
    EXPECT_TRUE(Same(arm.GetLocalRotation(), expected));

    w.Frames(40);
    EXPECT_TRUE(Same(arm.GetLocalRotation(), Transform::EulerToQuat({0, 90, 0}))) << "the blend is over";
}

TEST(AnimationClip, AFigurePosedEveryFewFramesKeepsItsTimeRunningEveryFrame) {
    json swing = test::State("Swing", 4);
    swing["clip"] = "SwingClip";
    AnimationWorld w({{"SwingClip", Clip({Key(0, {0, 0, 0}), Key(0.5f, {90, 0, 0}), Key(1, {0, 0, 0})})},
                      {"Pose", test::OneLayer(json::array(), {swing})}});
    Animator& a = w.MakeAnimator("Figure", "Pose");
    Transform& arm = w.World().Make("Arm", &a.GetGameObject().GetTransform()).GetTransform();
    // The bones are posed on one frame in three while the state's time still moves on each frame.
    a.poseInterval = 3;
    w.Frames(1);
    int posed = 0;
    float lastTime = a.GetCurrentStateInfo(0).normalizedTime;
    glm::quat last = arm.GetLocalRotation();
    for (int frame = 0; frame < 30; ++frame) {
        w.Frames(1);
        const float time = a.GetCurrentStateInfo(0).normalizedTime;
        EXPECT_GT(time, lastTime) << "frame " << frame;
        lastTime = time;
        // A changed rotation is the only sign of a pose, so the swing must turn more than the
        // tolerance of Same between poses. The whole run also has to stay on the rising half for
        // X(180 * time) to hold.
        if (!Same(arm.GetLocalRotation(), last)) {
            ++posed;
            EXPECT_TRUE(Same(arm.GetLocalRotation(), X(180 * time))) << "posed at the current time";
        }
        last = arm.GetLocalRotation();
    }
    // 30 frames at one pose in three.
    EXPECT_EQ(posed, 10);
}

/// Whether the figure has come into sight, as the part marking it unseen would tell.
struct Sight : AnimatorSight {
    // Set by the test to play the moment the figure comes into view.
    bool seen = false;
    [[nodiscard]] bool InSight() const override { return seen; }
};

TEST(AnimationClip, AnUnseenFigureIsNotPosedAndIsPosedTheFrameItIsSeenAgain) {
    json swing = test::State("Swing", 1);
    swing["clip"] = "SwingClip";
    AnimationWorld w({{"SwingClip", Clip({Key(0, {0, 0, 0}), Key(0.5f, {90, 0, 0}), Key(1, {0, 0, 0})})},
                      {"Pose", test::OneLayer(json::array(), {swing})}});
    Animator& a = w.MakeAnimator("Figure", "Pose");
    Transform& arm = w.World().Make("Arm", &a.GetGameObject().GetTransform()).GetTransform();
    // Folds time that has run past one cycle back onto the swing: t = 1.25 and t = 0.75 both give
    // 0.25 from the nearer end, so 45 degrees.
    const auto swung = [&a] {
        const float t = a.GetCurrentStateInfo(0).normalizedTime;
        const float f = t - std::floor(t);
        return X(180 * std::min(f, 1 - f));
    };
    a.poseInterval = 4;
    Sight sight;
    // Seen again on each turn of the every-4th-frame round.
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        a.SetUnseen(&sight);
        w.Frames(1);
        // Read after a frame already spent unseen, so that a last pose from before can't be
        // mistaken for one made while unseen.
        const glm::quat held = arm.GetLocalRotation();
        w.Frames(5 + turn);
        // Compared exactly, not with Same: the rotation must not be written at all.
        EXPECT_EQ(arm.GetLocalRotation(), held) << "not posed while unseen";
        a.SetUnseen(nullptr);
        // One frame has to be enough, though the interval is 4: coming back into sight doesn't
        // wait for the figure's next turn.
        w.Frames(1);
        EXPECT_TRUE(Same(arm.GetLocalRotation(), swung())) << "posed at once, at the current time";
    }
    // Found in sight only just before drawing, after the animation step has passed it over.
    a.SetUnseen(&sight);
    sight.seen = true;
    w.Frames(2);
    EXPECT_TRUE(a.IsUnseen()) << "no frame is drawn: nothing asks";
    // Only when frames are drawn is the sight object asked, so from here on its answer counts.
    AnimationSystem::Get().SetDrawn(true);
    sight.seen = false;
    w.Frames(6);
    const glm::quat held = arm.GetLocalRotation();
    sight.seen = true;
    // The figure is found in sight during this frame and must show the current pose in the same
    // frame, not one frame late.
    w.Frames(1);
    EXPECT_FALSE(a.IsUnseen());
    EXPECT_NE(arm.GetLocalRotation(), held);
    EXPECT_TRUE(Same(arm.GetLocalRotation(), swung()));
    // Puts the setting back, as it sits in the system reached through Get() and not in the
    // animator.
    AnimationSystem::Get().SetDrawn(false);
}

/// A walk and a run held still: the arm at 20 and 80 degrees, a lean only the run names.
struct Gaits {
    json walk = Clip({Key(0, {20, 0, 0})});
    json run = {{"type", "AnimationClip"},
                {"bones",
                 {{{"bone", "Arm"}, {"keys", {Key(0, {80, 0, 0})}}},
                  {{"bone", "Lean"}, {"keys", {Key(0, {0, 0, 40})}}}}}};
    static json Locomotion(float damp) {
        json state = test::State("Move");
        state["motionParameter"] = "Speed";
        state["motionDamp"] = damp;
        // Thresholds rise from the walk to the run, and each motion has its own length, so both
        // pose and length can be seen to blend.
        state["motions"] = json::array({{{"threshold", 0.5}, {"length", 1}, {"clip", "WalkClip"}},
                                        {{"threshold", 1}, {"length", 0.5}, {"clip", "RunClip"}}});
        return test::OneLayer(json::array({{{"name", "Speed"}, {"type", "float"}}}), {state});
    }
};

TEST(AnimationClip, BlendedMotionsMixTheirClipsAndLengthsByTheParameter) {
    Gaits g;
    // A damping of 0 makes the blend follow the parameter at once, so two frames a case are
    // enough.
    AnimationWorld w({{"WalkClip", g.walk}, {"RunClip", g.run}, {"Legs", Gaits::Locomotion(0)}});
    Animator& a = w.MakeAnimator("Figure", "Legs");
    Transform& arm = w.World().Make("Arm", &a.GetGameObject().GetTransform()).GetTransform();
    Transform& lean = w.World().Make("Lean", &a.GetGameObject().GetTransform()).GetTransform();
    const struct {
        float speed, arm, lean, length;
    } cases[] = {
        {0, 20, 0, 1},           // below the first threshold: the walk alone
        {0.5f, 20, 0, 1},        // on it
        {0.75f, 50, 20, 0.75f},  // half way: half of each, the lean half way from upright
        {1, 80, 40, 0.5f},       // the run alone
        {3, 80, 40, 0.5f},       // beyond the last threshold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        // At 0.75 the run's share is (0.75 - 0.5) / (1 - 0.5) = 0.5, so the arm is at (20 + 80) /
        // 2 = 50 degrees and the length is 0.75. The walk doesn't name Lean, so that bone blends
        // from its upright rest: half of 40 is 20.
        a.SetFloat("Speed", c.speed);
        w.Frames(2);
        EXPECT_TRUE(Same(arm.GetLocalRotation(), X(c.arm)));
        EXPECT_TRUE(Same(lean.GetLocalRotation(), Transform::EulerToQuat({0, 0, c.lean})));
        EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).length, c.length);
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST(AnimationClip, BlendedMotionsFollowTheParameterOverTheirDamping) {
    Gaits g;
    AnimationWorld w({{"WalkClip", g.walk}, {"RunClip", g.run}, {"Legs", Gaits::Locomotion(0.25f)}});
    Animator& a = w.MakeAnimator("Figure", "Legs");
    Transform& arm = w.World().Make("Arm", &a.GetGameObject().GetTransform()).GetTransform();
    a.SetFloat("Speed", 0.5f);
    a.Play("Move", 0, 0);  // a state entered anew starts where the parameter stands
    w.Frames(1);
    ASSERT_TRUE(Same(arm.GetLocalRotation(), X(20)));
    a.SetFloat("Speed", 1);  // a sprint starts
    float last = 20;
    for (int frame = 0; frame < 10; ++frame) {
        w.Frames(1);
        // The arm turns about x alone here, so the size of the whole rotation is its x angle.
        const float angle = glm::degrees(glm::angle(arm.GetLocalRotation()));
        EXPECT_GT(angle, last) << "frame " << frame;
        // Staying below 79 shows that the blend hasn't jumped to the run's 80 degrees, while the
        // check above shows that it never pauses.
        EXPECT_LT(angle, 79.f) << "frame " << frame;
        last = angle;
    }
    w.Frames(60);
    EXPECT_NEAR(glm::degrees(glm::angle(arm.GetLocalRotation())), 80, 0.5);
}

TEST(AnimationClip, BadBlendedMotionsFailWithTheirPlace) {
    Gaits g;
    json mixed = Gaits::Locomotion(0);
    // Leaves the walk with a clip and the run without one; such a mix is refused at the motion
    // that lacks it.
    mixed["layers"][0]["states"][0]["motions"][1].erase("clip");
    json falling = Gaits::Locomotion(0);
    // Equal to the threshold before it: thresholds have to rise strictly, or there would be no
    // span to blend over.
    falling["layers"][0]["states"][0]["motions"][1]["threshold"] = 0.5;
    json damp = Gaits::Locomotion(-1);
    const struct {
        json controller;
        const char* place;
    } cases[] = {
        {mixed, "/layers/0/states/0/motions/1/clip"},
        {falling, "/layers/0/states/0/motions/1/threshold"},
        {damp, "/layers/0/states/0/motionDamp"},
    };
    for (const auto& c : cases) {
        AnimationWorld w({{"WalkClip", g.walk}, {"RunClip", g.run}, {"Broken", c.controller}});
        // Cleared after the world is built, so that the last line read below comes from this load.
        Log::ClearCaptured();
        EXPECT_EQ(w.Load("Broken"), nullptr) << c.place;
        ASSERT_FALSE(Log::Captured().empty()) << c.place;
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
    }
}

/// The plain way to sample a bone: the keys searched from the first, glm's slerp between them.
glm::quat PlainSample(const ClipBone& bone, float t) {
    const auto& keys = bone.keys;
    const auto& rot = bone.rotations;
    if (t <= keys.front().time) return rot.front();
    for (size_t k = 1; k < keys.size(); ++k) {
        // Stops at the first key at or after t. For keys that share a time the earlier one wins at
        // that very moment, and the later one is the start just after it. A NaN compares false
        // here and in the test above, so it goes into the first span.
        if (t > keys[k].time) continue;
        const float span = keys[k].time - keys[k - 1].time;
        // Between keys at 0.1 and 0.3, t = 0.2 gives (0.2 - 0.1) / 0.2 = 0.5. The span check keeps
        // keys with the same time from dividing by zero.
        return glm::slerp(rot[k - 1], rot[k], span > 0 ? (t - keys[k - 1].time) / span : 1.f);
    }
    return rot.back();
}

TEST(AnimationClip, SamplesFromAKeptCursorMatchThePlainSlerpToTheBit) {
    // Keys that take the short way round (a turn past 180 degrees), nearly meet (mixed linearly),
    // share a time, hold still, and stop before the end of the clip.
    AnimationClip clip;
    clip.bones.push_back({"Arm",
                          {{0.1f, {0, 0, 0}},
                           {0.3f, {200, 10, 0}},
                           {0.3f, {30, 0, 0}},
                           {0.35f, {30.001f, 0, 0}},
                           {0.6f, {30.001f, 0, 0}},
                           {0.9f, {-45, 90, 10}}},
                          {}, {}});
    clip.bones.push_back({"Still", {{0, {10, 20, 30}}}, {}, {}});
    LoadContext ctx("test clip");
    // Has to run before any sampling: the bones are pushed with empty rotations, and PlainSample
    // reads one rotation for each key.
    ASSERT_TRUE(clip.Prepare(ctx));
    std::vector<float> times;
    for (int i = -5; i <= 105; ++i) times.push_back(static_cast<float>(i) / 100);  // forward, past both ends
    // 101 is prime, so the steps of 37 visit each hundredth from 0 to 1 once before repeating: 0,
    // 37, 74, 10 and so on. This makes the cursor go back as well as ahead.
    for (int i = 0; i < 200; ++i) times.push_back(static_cast<float>((i * 37) % 101) / 100);  // jumping about
    times.push_back(std::nanf(""));
    for (const ClipBone& bone : clip.bones) {
        // One cursor for each bone, carried from sample to sample. It may only speed up the
        // search; the result must not depend on where it was left.
        uint32_t cursor = 0;
        for (const float t : times) {
            const glm::quat expected = PlainSample(bone, t);
            const glm::quat got = AnimationClip::Sample(bone, t, cursor);
            // Compares bytes because NaN never equals itself under ==, and because a difference in
            // the last bit or in the sign of zero would otherwise slip through.
            EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << bone.bone << " at " << t;
        }
    }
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
    // The cases are key times that fall, a key time beyond 1, an empty list of keys and a bone
    // without a name. Places count from zero, so keys/1 is the second key.
    for (const auto& c : cases) {
        AnimationWorld w({{"Broken", c.clip}});
        Log::ClearCaptured();
        EXPECT_EQ(w.World().Rt().GetAssets().Load<AnimationClip>("Broken"), nullptr) << c.place;
        // Stops before back() is called on an empty list, should the load fail without saying why.
        ASSERT_FALSE(Log::Captured().empty()) << c.place;
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace sky
