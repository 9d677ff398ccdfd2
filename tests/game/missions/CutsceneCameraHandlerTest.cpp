/*
 * Builds a rig of cameras in a test world, runs it frame by frame and notes when the handler
 * switches each camera and the borders off, then compares those times with a table of shots. The
 * rig stays inactive until its fields are filled in, so the measured time starts with a complete
 * handler. A second test covers configuration values that are rejected and a handler that has no
 * cameras at all.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "game/missions/CutsceneCameraHandler.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

struct Shots {
    int cameras;
    float shotDuration;
    std::vector<double> offAt;  // when each camera goes off
    double bordersAt;
};

class CutsceneCameraHandlerTest : public ::testing::TestWithParam<Shots> {};

TEST_P(CutsceneCameraHandlerTest, CamerasGoOffOneByOneAndTheBordersWithTheLast) {
    const Shots& s = GetParam();
    test::TestWorld world;
    GameObject& borders = world.Make("Borders");
    std::vector<GameObject*> cams;
    GameObject& rig = world.Make("Rig");
    rig.SetActive(false);
    auto& handler = rig.AddComponent<CutsceneCameraHandler>();
    handler.ShotDuration = s.shotDuration;
    handler.CinematicBordersCanvas = &borders;
    for (int i = 0; i < s.cameras; ++i) {
        cams.push_back(&world.Make("Cam" + std::to_string(i), &rig.GetTransform()));
        handler.CutsceneStartCamera.emplace_back(cams.back());
    }
    const double start = Time::GameTime();
    rig.SetActive(true);

    // -1 means not seen off yet. A camera that never goes off keeps it and fails the lower bound
    // below.
    std::vector<double> offAt(cams.size(), -1);
    double bordersAt = -1;
    // Ten seconds of game time outlast the latest switch in the table, which is at 4 s.
    while (Time::GameTime() - start < 10) {
        world.Frames(1);
        const double t = Time::GameTime() - start;
        for (size_t i = 0; i < cams.size(); ++i)
            if (offAt[i] < 0 && !cams[i]->IsActiveSelf()) offAt[i] = t;
        if (bordersAt < 0 && !borders.IsActiveSelf()) bordersAt = t;
    }
    const double frame = 1.0 / 60;
    for (size_t i = 0; i < cams.size(); ++i) {
        // The state is sampled once per frame, so a switch due at 2 s may be seen as late as 2 +
        // 1/60 s.
        EXPECT_GE(offAt[i], s.offAt[i] - 1e-6) << "camera " << i;
        EXPECT_LE(offAt[i], s.offAt[i] + frame + 1e-6) << "camera " << i;
    }
    EXPECT_GE(bordersAt, s.bordersAt - 1e-6);
    EXPECT_LE(bordersAt, s.bordersAt + frame + 1e-6);
    EXPECT_EQ(handler.CameraNumber, s.cameras);
}

// Camera 0 goes at 0.5 s, camera k at k x d, the borders with the last; one camera leaves the
// borders only to the first frame.
INSTANTIATE_TEST_SUITE_P(Shots, CutsceneCameraHandlerTest,
                         ::testing::Values(Shots{3, 2, {0.5, 2, 4}, 4}, Shots{1, 2, {0.5}, 0},
                                           Shots{3, 0.3f, {0.5, 0.3, 0.6}, 0.6}));

TEST(CutsceneCameraHandlerErrorsTest, AFileWithNoCamerasOrANegativeShotIsRejectedAndInCodeTheBordersGo) {
    test::TestWorld world;
    EXPECT_EQ(test::ConfigError("CutsceneCameraHandler", R"("ShotDuration": -1, "CutsceneStartCamera": ["Test"])"),
              "Test.json: at /components/0/ShotDuration: -1 must be 0 or more");
    EXPECT_EQ(test::ConfigError("CutsceneCameraHandler", R"("CutsceneStartCamera": [])"),
              "Test.json: at /components/0/CutsceneStartCamera: lists no camera");
    EXPECT_EQ(test::ConfigError("CutsceneCameraHandler", R"("CutsceneStartCamera": ["Test"])"), "");

    GameObject& borders = world.Make("Borders");
    // Made in code, the handler skips the file check that refuses an empty list, and the borders
    // must still go.
    GameObject& rig = world.Make("Rig");
    rig.AddComponent<CutsceneCameraHandler>().CinematicBordersCanvas = &borders;
    world.Frames(1);
    EXPECT_FALSE(borders.IsActiveSelf());
}

}  // namespace
}  // namespace sky::game
