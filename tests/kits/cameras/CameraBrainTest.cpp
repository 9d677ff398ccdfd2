/*
 * Drives a main camera through a CameraBrain and checks which virtual camera it shows and how it
 * gets there. The fixture owns the world, the camera and the brain; each test adds shots, lets
 * frames pass and compares the camera's position, rotation and field of view with the expected
 * shot. The brain acts during a frame, so a change to a shot shows up only after the next
 * world.Frames call. Later tests cover blending, yielding the camera to another driver, following
 * a target and the limits on loaded values.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "kits/cameras/CameraBrain.h"
#include "kits/cameras/VirtualCamera.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::cameras {
namespace {

using sky::test::Near;

// Turn about the Y axis in degrees, the same unit the shots are set up with.
float Yaw(const glm::quat& q) {
    return Transform::QuatToEuler(q).y;
}

/// A main camera with a brain, and shots placed along +X, each turned a different way.
class CameraBrainTest : public ::testing::Test {
protected:
    // The brain keeps its own blend settings here. Tests that leave them alone expect a cut, with
    // the new shot fully shown after one frame.
    CameraBrainTest() {
        GameObject& go = world.Make("Main Camera");
        go.SetTag("MainCamera");
        camera = &go.AddComponent<Camera>();
        brain = &go.AddComponent<CameraBrain>();
    }

    // A shot is live as soon as it is made, so the order of these calls is also the order of
    // activation, which decides between equal priorities. The different x, yaw and field of view
    // make it plain which shot the camera is showing.
    VirtualCamera& Shot(const char* name, int priority, float x, float yaw, float fov) {
        GameObject& go = world.Make(name);
        go.GetTransform().SetPosition({x, 1, 0});
        go.GetTransform().SetEulerAngles({0, yaw, 0});
        auto& shot = go.AddComponent<VirtualCamera>();
        shot.priority = priority;
        shot.fieldOfView = fov;
        return shot;
    }

    /// The main camera shows exactly this shot's pose.
    void ExpectShows(const VirtualCamera& shot) {
        const Transform& main = camera->GetTransform();
        // Position is compared exactly, so this holds after a cut or a finished blend but not in
        // the middle of one.
        EXPECT_EQ(brain->GetActiveCamera(), &shot);
        EXPECT_EQ(main.GetPosition(), shot.GetTransform().GetPosition()) << shot.GetName();
        EXPECT_TRUE(Near(main.GetRotation(), shot.GetTransform().GetRotation())) << shot.GetName();
        EXPECT_FLOAT_EQ(camera->fieldOfView, shot.fieldOfView) << shot.GetName();
    }

    // Declared first, so it exists before the constructor makes objects in it; the two pointers
    // below refer to components that live in this world.
    test::TestWorld world;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, HighestPriorityShotDrivesAndHandsOverAsShotsAreSwitchedOff) {
    // A cutscene: every shot live at the start, switched off one after another.
    VirtualCamera& low = Shot("Low", 10, 1, 0, 40);
    VirtualCamera& high = Shot("High", 30, 2, 90, 50);
    VirtualCamera& mid = Shot("Mid", 20, 3, 180, 70);
    world.Frames(1);
    ExpectShows(high);
    EXPECT_TRUE(Camera::GetMain() == camera);

    struct Step {
        VirtualCamera* off;
        VirtualCamera* next;
    };
    // With 30 off the 20 takes over, and with 20 off the 10 does. Each shot stays off for the
    // steps after it.
    for (const Step& step : std::vector<Step>{{&high, &mid}, {&mid, &low}}) {
        step.off->GetGameObject().SetActive(false);
        world.Frames(1);
        ExpectShows(*step.next);
    }
    // Back on, the high shot takes over again; a disabled component counts as off too.
    high.GetGameObject().SetActive(true);
    world.Frames(1);
    ExpectShows(high);
    // Mid is still switched off from the loop above, so the view falls past it to Low.
    high.SetEnabled(false);
    world.Frames(1);
    ExpectShows(low);
}

TEST_F(CameraBrainTest, EqualPrioritiesGoToTheLatestActivated) {
    VirtualCamera& first = Shot("First", 10, 1, 0, 40);
    VirtualCamera& second = Shot("Second", 10, 2, 45, 50);
    world.Frames(1);
    ExpectShows(second);
    // Off and on again with no frame in between still counts as a new activation, which makes
    // First the latest of the two.
    first.GetGameObject().SetActive(false);
    first.GetGameObject().SetActive(true);
    world.Frames(1);
    ExpectShows(first);
    // Raising a priority at run time wins regardless of activation order.
    second.SetPriority(11);
    world.Frames(1);
    ExpectShows(second);
}

TEST_F(CameraBrainTest, BlendInterpolatesPoseAndLensOverTheBlendTime) {
    brain->defaultBlend = 1;
    brain->blendEase = Ease::Linear;
    VirtualCamera& from = Shot("From", 10, 0, 0, 40);
    from.blendIn = 0;  // the first shot cuts in, overriding the brain's default
    world.Frames(1);
    ExpectShows(from);
    EXPECT_FALSE(brain->IsBlending());

    VirtualCamera& to = Shot("To", 20, 10, 90, 80);
    world.Frames(30);  // half of the 1 s blend at 60 frames per second
    const Transform& main = camera->GetTransform();
    EXPECT_EQ(brain->GetActiveCamera(), &to);
    EXPECT_TRUE(brain->IsBlending());
    // Halfway, each value is the mean of its two ends: x from 0 to 10 gives 5, yaw from 0 to 90
    // gives 45, field of view from 40 to 80 gives 60. This needs the linear ease set above;
    // another curve could give other values.
    EXPECT_NEAR(main.GetPosition().x, 5, 1e-3);
    EXPECT_NEAR(Yaw(main.GetRotation()), 45, 1e-2);
    EXPECT_NEAR(camera->fieldOfView, 60, 1e-3);

    // The other half second brings the blend to its end, where the pose must match the shot
    // exactly and not just closely.
    world.Frames(30);
    EXPECT_FALSE(brain->IsBlending());
    ExpectShows(to);
}

TEST_F(CameraBrainTest, BlendStartsFromWhereTheCameraWasLeft) {
    // The third-person camera had the view: the first shot blends in from its pose.
    brain->defaultBlend = 0.5f;
    brain->blendEase = Ease::Linear;
    camera->GetTransform().SetPosition({0, 0, -20});
    camera->fieldOfView = 30;
    // A frame without shots, which must leave the pose set above as the start of the blend.
    world.Frames(1);
    VirtualCamera& shot = Shot("Shot", 10, 0, 0, 90);
    shot.GetTransform().SetPosition({0, 0, 20});
    world.Frames(15);
    // 15 frames are 0.25 s, half of the 0.5 s blend: z from -20 to 20 stands at 0 and the field of
    // view from 30 to 90 at 60.
    EXPECT_NEAR(camera->GetTransform().GetPosition().z, 0, 1e-3);
    EXPECT_NEAR(camera->fieldOfView, 60, 1e-3);
    world.Frames(15);
    ExpectShows(shot);
}

TEST_F(CameraBrainTest, WithoutALiveShotTheCameraIsLeftAlone) {
    // Both unavailable shots have priority 50 against Shown's 10, so they would win if an inactive
    // object or a disabled component still counted.
    VirtualCamera& hidden = Shot("Hidden", 50, 7, 0, 20);
    hidden.GetGameObject().SetActive(false);
    VirtualCamera& disabled = Shot("Disabled", 50, 8, 0, 20);
    disabled.SetEnabled(false);
    VirtualCamera& shown = Shot("Shown", 10, 9, 0, 20);
    world.Frames(1);
    ExpectShows(shown);
    shown.GetGameObject().SetActive(false);

    // Another driver (the third-person camera) moves the camera every frame from now on.
    Transform& main = camera->GetTransform();
    // Position and yaw differ from frame to frame, so a brain that wrote back an old pose would be
    // caught. The yaw runs 0, 20, 40, 60, 80.
    for (int frame = 0; frame < 5; ++frame) {
        const glm::vec3 where(frame, 2, -3);
        main.SetPosition(where);
        main.SetEulerAngles({10, 20.f * frame, 0});
        camera->fieldOfView = 55;
        world.Frames(1);
        EXPECT_EQ(main.GetPosition(), where);
        EXPECT_NEAR(Yaw(main.GetRotation()), 20.f * frame, 1e-3);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 55);
        EXPECT_EQ(brain->GetActiveCamera(), nullptr);
        EXPECT_FALSE(brain->IsDriving());
    }
    // A destroyed shot leaves nothing behind either.
    shown.GetGameObject().SetActive(true);
    world.Frames(1);
    ExpectShows(shown);
    Destroy(&shown.GetGameObject());
    world.Frames(1);  // still live until the end of this frame
    // Moved only once the destroyed shot is gone; set any earlier, the position could still be
    // overwritten by it.
    main.SetPosition({4, 2, -3});
    world.Frames(2);
    EXPECT_EQ(main.GetPosition(), glm::vec3(4, 2, -3));
    EXPECT_FALSE(brain->IsDriving());
}

TEST_F(CameraBrainTest, FollowsWithOffsetInTheTargetsAxesAndLooksAtItsTarget) {
    GameObject& hero = world.Make("Hero");
    hero.GetTransform().SetPosition({0, 0, 10});
    hero.GetTransform().SetEulerAngles({0, 90, 0});  // facing +X: "behind" is -X
    GameObject& focus = world.Make("Focus");
    VirtualCamera& shot = Shot("Chase", 10, 0, 0, 60);
    shot.follow = &hero.GetTransform();
    // Turned by 90 degrees, the hero's own -5 along Z becomes -5 along world X. Added to his
    // position {0, 0, 10} this gives {-5, 2, 10}.
    shot.followOffset = {0, 2, -5};
    shot.lookAt = &focus.GetTransform();
    world.Frames(1);
    const Transform& main = camera->GetTransform();
    EXPECT_TRUE(Near(main.GetPosition(), {-5, 2, 10}));
    // Two unit vectors have a dot product of 1 only when they point the same way, so this checks
    // the aim without working out angles.
    const glm::vec3 toFocus = glm::normalize(focus.GetTransform().GetPosition() - main.GetPosition());
    EXPECT_NEAR(glm::dot(main.GetForward(), toFocus), 1, 1e-5);

    // The camera moves by the same 3 units within one frame: -5 + 3 = -2, with no lag behind the
    // target.
    hero.GetTransform().SetPosition({3, 0, 10});
    world.Frames(1);
    EXPECT_TRUE(Near(main.GetPosition(), {-2, 2, 10}));
}

TEST_F(CameraBrainTest, ALensOrABlendOutsideItsRangeIsRejectedWhereTheFileSetsIt) {
    // The upper limit 179 itself loads, while 0 and 180 lie just outside. The expected texts are
    // fragments, so a message may say more than is listed here.
    const struct {
        const char* type;
        const char* fields;
        const char* error;  // empty: loads
    } cases[] = {
        {"VirtualCamera", R"("fieldOfView": 179)", ""},
        {"VirtualCamera", R"("fieldOfView": 0)", "at /components/0/fieldOfView: 0 is outside 1 to 179 degrees"},
        {"VirtualCamera", R"("fieldOfView": 180)", "at /components/0/fieldOfView: 180 is outside 1 to 179"},
        {"CameraBrain", R"("defaultBlend": -0.5)", "at /components/0/defaultBlend: -0.5 is not a time"},
    };
    for (const auto& c : cases) {
        const std::string error = test::ConfigError(c.type, c.fields);
        // The first check settles whether loading failed at all. For the case that loads, the
        // second passes by itself, since an empty text is found in any string.
        EXPECT_EQ(error.empty(), *c.error == '\0') << c.fields << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sky::cameras
