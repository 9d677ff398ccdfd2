#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/Loader.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A boot scene followed by a tiny menu; the loader is made in code in the boot scene.
class LoaderTest : public ::testing::Test {
protected:
    LoaderTest() { EXPECT_TRUE(world.LoadScene("Boot")); }
    Loader& Make(bool bar, bool text = false) {
        auto& loader = world.Make("Loader").AddComponent<Loader>();
        if (bar) {
            fill = &world.Make("Fill").AddComponent<Image>();
            fill->fillAmount = 0.5f;
            loader.imgLoadingFill = fill;
        }
        if (text) {
            message = &world.Make("Message").AddComponent<Text>();
            loader.txtLoading = message;
            loader.msgsLoading = {"one", "two", "three"};
        }
        return loader;
    }
    static bool InMenu() { return GameObject::Find("MenuMarker") != nullptr; }
    /// Frames until the background parse is done and the menu is in (the parse runs on its own thread).
    void UntilMenu() {
        for (int frame = 0; frame < 100000 && !InMenu(); ++frame)
            world.Frames(1);
    }

    test::ContentFolder content{{"build.json", R"({ "scenes": ["Boot", "Menu"] })"},
                                {"scenes/Boot.json", R"({ "objects": [] })"},
                                {"scenes/Menu.json", R"({ "objects": [{ "name": "MenuMarker" }] })"}};
    test::TestWorld world{content.Path()};
    Image* fill = nullptr;
    Text* message = nullptr;
};

TEST_F(LoaderTest, ThePausedTimeScaleIsResetAndTheBarJumpsFrom99ToFullThenTheMenuComesIn) {
    Loader& loader = Make(true);
    Time::SetTimeScale(0.001f);  // home from the pause screen
    world.Frames(1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
    EXPECT_LT(fill->GetFillAmount(), 0.01f) << "starts from 0, not from the configured fill";
    world.Step(5.0);
    EXPECT_NEAR(fill->GetFillAmount(), 0.5f, 0.01f) << "linear in scaled time at 0.1 per second";
    EXPECT_GE(loader.GetAsyncProgress(), 0.f) << "the background load is running";
    world.Step(4.85);
    EXPECT_GT(fill->GetFillAmount(), 0.98f);
    // Frame by frame: the bar passes 0.99, then the next frame sets it to exactly 1 and lets the
    // menu in, which may take the boot screen and its bar away at the end of that same frame.
    const Ref<Image> bar = fill;
    float before = bar->GetFillAmount();
    for (int frame = 0; frame < 10 && bar && bar->GetFillAmount() < 1.f; ++frame) {
        EXPECT_FALSE(InMenu()) << "held back while the bar fills";
        before = bar->GetFillAmount();
        world.Frames(1);
    }
    EXPECT_TRUE(!bar || bar->GetFillAmount() == 1.f);
    EXPECT_GE(before, 0.99f) << "it jumps to 1 only from 0.99 on";
    UntilMenu();
    EXPECT_TRUE(InMenu());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(LoaderTest, MessagesChangeAt0And1p5And3SecondsAndTheLastStays) {
    Make(true, true);
    world.Frames(1);
    EXPECT_EQ(message->text, "one");
    world.Step(1.45);
    EXPECT_EQ(message->text, "one");
    world.Step(0.1);
    EXPECT_EQ(message->text, "two");
    world.Step(1.4);
    EXPECT_EQ(message->text, "two");
    world.Step(0.1);
    EXPECT_EQ(message->text, "three");
    world.Step(6.0);
    EXPECT_EQ(message->text, "three") << "the list is shown once, not repeated";
    EXPECT_FALSE(InMenu());
}

TEST_F(LoaderTest, WithoutABarTheMenuLoadsAtOnceAndTheMessagesNeverShow) {
    Make(false, true);
    world.Frames(2);
    EXPECT_TRUE(InMenu());
}

TEST(LoaderAloneTest, ABuildWithNoSceneAfterTheBootSceneSaysSoOnceAndStaysOnTheBootScreen) {
    test::ContentFolder alone{{"build.json", R"({ "scenes": ["Boot"] })"},
                              {"scenes/Boot.json", R"({ "objects": [{ "name": "BootMarker" }] })"}};
    test::TestWorld world{alone.Path()};
    ASSERT_TRUE(world.LoadScene("Boot"));
    auto& loader = world.Make("Loader").AddComponent<Loader>();
    auto& bar = world.Make("Fill").AddComponent<Image>();
    loader.imgLoadingFill = &bar;
    world.Step(12);
    EXPECT_EQ(bar.GetFillAmount(), 1.f);
    EXPECT_EQ(loader.GetAsyncProgress(), -1.f);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("build index 1 is out of range"));
    EXPECT_NE(GameObject::Find("BootMarker"), nullptr);
}

}  // namespace
}  // namespace sky::game
