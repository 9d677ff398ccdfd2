/*
 * Checks that the player's saved values go straight to the store under their own keys, and that
 * the game settings load, keep changes made in memory and refuse values out of range. The saved
 * values are tested from a table of getters and setters, so another one needs just another row.
 * Each test builds its own world, and the first relies on its store starting without these keys.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "game/core/GameSettings.h"
#include "game/core/GlobalValue.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

// One saved value: its store key, its accessors and what the getter returns while the key is
// absent.
struct Property {
    const char* key;
    int (*get)();
    void (*set)(int);
    int absent;
};

const Property kProperties[] = {
    {"coins", &GlobalValue::GetCurrentAmount, &GlobalValue::SetCurrentAmount, 0},
    {"SelectedPlayer", &GlobalValue::GetSelectedPlayer, &GlobalValue::SetSelectedPlayer, 0},
    {"MissionIndex", &GlobalValue::GetCurrentMission, &GlobalValue::SetCurrentMission, 0},
    {"DailyRewardDay", &GlobalValue::GetDailyRewardDay, &GlobalValue::SetDailyRewardDay, 1},
    {"TutorialComplete", &GlobalValue::GetTutorialComplete, &GlobalValue::SetTutorialComplete, 0},
    {"PrivacyPolicy", &GlobalValue::GetPrivacyPolicy, &GlobalValue::SetPrivacyPolicy, 0},
};

TEST(GlobalValueTest, FreshInstallReadsDefaultsAndEachPropertyMapsToItsKey) {
    test::TestWorld world;
    Store& store = world.Rt().GetStore();
    for (const Property& p : kProperties) {
        EXPECT_EQ(p.get(), p.absent) << p.key;
        EXPECT_FALSE(store.HasKey(p.key)) << "reading must not write " << p.key;
        p.set(41);
        // The fallback of -1 differs from 41, so a missing key cannot pass.
        EXPECT_EQ(store.GetInt(p.key, -1), 41) << p.key;
        store.SetInt(p.key, 7);  // nothing cached: a direct write is seen at once
        EXPECT_EQ(p.get(), 7) << p.key;
    }
}

TEST(GameSettingsTest, LoadsTheShippedAssetAndKeepsInMemoryChanges) {
    test::TestWorld world;
    GameSettings* s = GameSettings::Load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->timeScale, 1.f);
    EXPECT_EQ(s->framerate, 60);
    EXPECT_FLOAT_EQ(s->MusicVolume, 0.7f);
    EXPECT_FLOAT_EQ(s->SFXVolume, 0.9f);
    s->MusicVolume = 0.2f;
    EXPECT_FLOAT_EQ(GameSettings::Load()->MusicVolume, 0.2f);
}

TEST(GameSettingsTest, OutOfRangeValuesAreRejectedWithTheirPlace) {
    const test::ContentFolder content{
        {"assets/GameSettings.json", R"({"type": "GameSettings", "SFXVolume": 3})"}};
    test::TestWorld world(content.Path());
    // 3 lies above the upper limit of 1; the whole asset is refused, not clamped, and Load returns
    // null.
    EXPECT_EQ(GameSettings::Load(), nullptr);
    EXPECT_TRUE(Log::Contains("GameSettings.json: at /SFXVolume: 3 must be 0 to 1"));
}

}  // namespace
}  // namespace sky::game
