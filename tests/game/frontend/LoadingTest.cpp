/*
 * Checks the loading screen that holds back the play scene until its bar is full. Loading resets
 * the time scale, fills the bar at 0.1 per second and loads the scene in the background; without a
 * bar it loads at once. The tests add the component in code and set its fields before the first
 * frame, when it starts.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/ui/Image.h"
#include "game/frontend/Loading.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

class LoadingTest : public ::testing::Test {
protected:
    LoadingTest() { EXPECT_TRUE(world.LoadScene("Loading")); }
    Loading& Make(bool bar) {
        GameObject& go = world.Make("Loading");
        auto& loading = go.AddComponent<Loading>();
        if (bar) {
            fill = &world.Make("Fill").AddComponent<Image>();
            // A start value other than zero makes the component's own reset visible.
            fill->fillAmount = 0.7f;
            loading.imgLoadingFill = fill;
        }
        return loading;
    }
    static bool InGame() { return GameObject::Find("GameMarker") != nullptr; }

    /// A loading scene and a tiny play scene named "Game".
    test::ContentFolder content{{"build.json", R"({ "scenes": ["Loading", "Game"] })"},
                                {"scenes/Loading.json", R"({ "objects": [] })"},
                                {"scenes/Game.json", R"({ "objects": [{ "name": "GameMarker" }] })"}};
    // Takes content's path, so it must stay declared after it.
    test::TestWorld world{content.Path()};
    Image* fill = nullptr;
};

TEST_F(LoadingTest, TheBarFillsWithTimeFromZeroAtFullSpeedAndThenLetsTheSceneIn) {
    Loading& loading = Make(true);
    Time::SetTimeScale(0.001f);  // left paused by the scene before
    world.Frames(1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
    EXPECT_LT(fill->GetFillAmount(), 0.01f);
    world.Step(4.0);
    EXPECT_NEAR(fill->GetFillAmount(), 0.4f, 0.01f);
    EXPECT_GE(loading.GetAsyncProgress(), 0.f);
    // Now 9.8 seconds in, so the bar stands near 0.98, just short of the 0.99 at which the scene
    // is let in.
    world.Step(5.8);
    EXPECT_LT(fill->GetFillAmount(), 0.99f);
    EXPECT_FALSE(InGame()) << "held back while the bar fills";
    world.Step(0.2);
    // The parse runs on its own thread: wait for it frame by frame.
    for (int frame = 0; frame < 100000 && !InGame(); ++frame)
        world.Frames(1);
    EXPECT_TRUE(InGame());
}

TEST_F(LoadingTest, WithoutABarTheSceneLoadsAtOnce) {
    Make(false);
    world.Frames(1);
    EXPECT_TRUE(InGame());
}

TEST_F(LoadingTest, AnUnknownSceneIsReportedAndTheBarStillFills) {
    // Set before a frame has run, so the load already uses this name.
    Make(true).sceneName = "Nowhere";
    // A full bar takes 10 seconds, so 10.5 brings it to the end even though there is no scene to
    // enter.
    world.Step(10.5);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 1.f);
    EXPECT_TRUE(Log::Contains("no scene named \"Nowhere\""));
    EXPECT_EQ(Log::ErrorCount(), 1);
}

}  // namespace
}  // namespace sky::game
