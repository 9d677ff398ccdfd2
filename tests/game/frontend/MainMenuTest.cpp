/*
 * Exercises the shipped menu scene through its controls: the volume sliders, the coin counter and
 * the buttons. Slider changes pass from the UI into the menu's settings and on to the playing
 * music source, while the counter animates towards the balance in the Store whenever UpdateValues
 * is called. The music and the counter need time to get going, so the tests step the world before
 * reading them. Buttons are tested by calling their handlers and looking at the log, the opened
 * links, the active scene or the quit request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GlobalAudioPlayer.h"
#include "game/frontend/MainMenu.h"
#include "kits/tween/Tween.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The shipped menu scene with a balance of 1234 coins.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() {
        // Stored before the scene loads, so the counter's first run already aims at 1234.
        world.Rt().GetStore().SetInt("coins", 1234);
        EXPECT_TRUE(world.LoadScene("Menu"));
        menu = GameObject::FindObjectOfType<MainMenu>();
    }
    // Looks the object up on each call because the music starts about a second after the scene;
    // until then the result may be null.
    [[nodiscard]] static AudioSource* Music() {
        GameObject* music = GameObject::Find("Music");
        return music ? music->GetComponent<AudioSource>() : nullptr;
    }
    [[nodiscard]] static bool Opened(const std::string& url) {
        const auto& urls = Application::GetOpenedUrls();
        return std::find(urls.begin(), urls.end(), url) != urls.end();
    }

    test::TestWorld world;
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, TheMusicSliderSetsTheSettingsAndTheMusicVolumeAndAtZeroSilencesIt) {
    ASSERT_NE(menu, nullptr);
    world.Step(1.5);  // the scene's music starts a second in
    ASSERT_NE(Music(), nullptr);
    ASSERT_TRUE(GlobalAudioPlayer::audioPlayer);
    EXPECT_FLOAT_EQ(menu->musicSlider->GetValue(), menu->settings->MusicVolume)
        << "the slider starts from the settings";
    // The list entry has a volume of its own that scales the slider. An entry at 0.8 with the
    // slider at 0.5 would play at 0.4.
    const float item = GlobalAudioPlayer::audioPlayer->AudioList.front().volume;
    menu->musicSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(menu->settings->MusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(Music()->volume, item * 0.5f);
    menu->musicSlider->SetValue(0);
    EXPECT_FLOAT_EQ(Music()->volume, 0.f);
    EXPECT_FLOAT_EQ(Music()->GetEffectiveVolume(), 0.f);
    menu->soundSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(menu->settings->SFXVolume, 0.25f);
}

TEST_F(MainMenuTest, ASoundPlayerWithoutAListGivesTheMusicTheSliderValue) {
    world.Step(1.5);
    ASSERT_NE(Music(), nullptr);
    // With no entry there is no volume to scale by, so the slider value must reach the source
    // unchanged.
    GlobalAudioPlayer::audioPlayer->AudioList.clear();
    menu->musicSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(Music()->volume, 0.4f);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(MainMenuTest, TheCoinCounterCountsUpOver2SecondsAndStaysStillWhenItShowsTheBalance) {
    Text& coins = *menu->txtCoins;
    world.Step(1.0);
    // Halfway through the 2 seconds, two of the four digits have settled.
    EXPECT_EQ(coins.text.substr(0, 2), "12") << "typed from the left, the rest scrambled digits";
    EXPECT_EQ(coins.text.size(), 4u);
    EXPECT_GE(tween::Tween::RunningCount(), 1) << "still counting";
    world.Step(1.1);
    EXPECT_EQ(coins.text, "1234");
    // Other tweens may be running in the menu, so the later checks compare against this number and
    // not against zero.
    const int running = tween::Tween::RunningCount();
    menu->UpdateValues();
    EXPECT_EQ(tween::Tween::RunningCount(), running) << "no animation when it already shows the balance";
    world.Rt().GetStore().SetInt("coins", 34);
    menu->UpdateValues();
    EXPECT_EQ(tween::Tween::RunningCount(), running + 1);
    world.Step(0.5);
    // The count to 34 is still running here. Starting another without stopping it would leave two
    // tweens writing to the same text and give running + 2.
    world.Rt().GetStore().SetInt("coins", 40);  // a purchase mid-count
    menu->UpdateValues();
    EXPECT_EQ(tween::Tween::RunningCount(), running + 1) << "the newer count replaces the older";
    world.Step(2.1);
    EXPECT_EQ(coins.text, "40");
}

TEST_F(MainMenuTest, PlayLoadsTheSceneAfterTheMenuInBuildOrder) {
    // Read before PlayGame, since the active scene is a different one afterwards.
    const int menuIndex = SceneManager::GetActiveScene().GetBuildIndex();
    menu->PlayGame();
    world.Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetBuildIndex(), menuIndex + 1);
}

TEST_F(MainMenuTest, MoreAndRateAskForTheirStoreLinksAndExitQuits) {
    menu->More();
    EXPECT_TRUE(Log::Contains("More Button Clicked"));
    EXPECT_TRUE(Opened("market://search?q=pub:" + menu->developerId));
    menu->Rate();
    EXPECT_TRUE(Log::Contains("Rate Button Clicked"));
    EXPECT_TRUE(Opened("market://details?id=" + Application::GetIdentifier()));
    // Makes sure that neither More nor Rate has asked to quit, so the request seen below comes
    // from Exit.
    EXPECT_FALSE(world.Rt().IsQuitRequested());
    menu->Exit();
    EXPECT_TRUE(world.Rt().IsQuitRequested());
}

TEST_F(MainMenuTest, TheMenuKeepsThePointerFreeForItsControls) {
    world.Frames(2);
    EXPECT_TRUE(Input::IsFreePointerRequested());
}

}  // namespace
}  // namespace sky::game
