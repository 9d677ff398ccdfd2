#include "kits/vehicle/PedestrianCharacter.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

/// A figure at the origin swinging its arm (0 to 90 degrees and back each second), and a camera.
class PedestrianCharacterTest : public ::testing::Test {
protected:
    PedestrianCharacterTest() {
        GameObject& go = world.Make("Figure");
        animator = &go.AddComponent<Animator>();
        animator->controller = world.Rt().GetAssets().Load<AnimatorController>("Swinger");
        go.AddComponent<PedestrianCharacter>();
        arm = &world.Make("Arm", &go.GetTransform()).GetTransform();
    }
    void Look(const glm::vec3& from, float yawDegrees) const {
        eye.GetTransform().SetPositionAndRotation(from, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    }
    /// The arm's angle from the clip at the animator's current time.
    [[nodiscard]] float SwingNow() const {
        const float t = animator->GetCurrentStateInfo(0).normalizedTime;
        const float f = t - std::floor(t);
        return 180 * std::min(f, 1 - f);
    }
    [[nodiscard]] float ArmAngle() const { return glm::degrees(glm::angle(arm->GetLocalRotation())); }

    sky::test::ContentFolder content{
        {"assets/Swing.json", R"({"type": "AnimationClip", "bones": [{"bone": "Arm", "keys": [
            {"time": 0, "rotation": [0, 0, 0]}, {"time": 0.5, "rotation": [90, 0, 0]}, {"time": 1, "rotation": [0, 0, 0]}]}]})"},
        {"templates/Blind.json", R"({"name": "Blind",
            "components": [{"type": "PedestrianCharacter", "shadowLength": -2}]})"},
        {"assets/Swinger.json", R"({"type": "AnimatorController", "layers": [{"name": "Base",
            "states": [{"name": "Swing", "length": 1, "loop": true, "clip": "Swing"}]}]})"}};
    sky::test::TestWorld world{content.Path()};
    Animator* animator = nullptr;
    Transform* arm = nullptr;
    GameObject& eye = world.Make("Eye");
};

TEST_F(PedestrianCharacterTest, FiguresNeitherInViewNorNearEnoughToThrowAShadowInItAreNotPosed) {
    world.Frames(1);
    EXPECT_FALSE(animator->IsUnseen()) << "no camera: posed as ever";
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    const struct {
        glm::vec3 eye;
        float yaw;  // degrees; 0 looks along +Z
        int interval;
        bool unseen;
    } cases[] = {
        {{0, 2, -10}, 0, 1, false},    // near, in view
        {{0, 2, -100}, 0, 4, false},   // far, in view
        {{0, 2, -150}, 0, 8, false},   // a few pixels tall
        {{0, 2, -10}, 60, 4, false},   // just off the view: its shadow may fall in it
        {{0, 2, -10}, 180, 4, true},   // behind the camera
        {{0, 2, -100}, 60, 4, true},   // off the view, and too far for a shadow to show
        {{90, 2, 0}, 0, 4, true},      // off to the side and far
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eye.x << " " << c.eye.z << " " << c.yaw);
        Look(c.eye, c.yaw);
        world.Frames(1);
        EXPECT_EQ(animator->poseInterval, c.interval);
        EXPECT_EQ(animator->IsUnseen(), c.unseen);
    }
}

TEST_F(PedestrianCharacterTest, AFigureComingIntoViewIsPosedOnThatFrame) {
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    for (int frames = 1; frames <= 4; ++frames) {  // every turn of the every-4th-frame round
        SCOPED_TRACE(frames);
        Look({0, 2, -100}, 180);
        world.Frames(2);
        ASSERT_TRUE(animator->IsUnseen());
        const float held = ArmAngle();
        world.Frames(frames);
        EXPECT_FLOAT_EQ(ArmAngle(), held) << "left unposed while unseen";
        Look({0, 2, -100}, 0);
        world.Frames(1);
        EXPECT_NEAR(ArmAngle(), SwingNow(), 0.5f) << "posed at once, far as it is";
    }
}

TEST_F(PedestrianCharacterTest, ANegativeShadowReachIsRefusedWithItsPlace) {
    Log::ClearCaptured();
    EXPECT_EQ(world.Rt().GetAssets().Load<Template>("Blind"), nullptr);
    EXPECT_TRUE(Log::Contains("/components/0/shadowLength: -2 is below 0"));
}

}  // namespace
}  // namespace sky::vehicle
