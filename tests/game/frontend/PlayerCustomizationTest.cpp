/*
 * Checks how the hero of the menu scene turns stored choices into visible parts, and how previews
 * and saves relate to them. Start stores the choices, loads the scene, runs a frame and finds the
 * component, so a test sees the hero as it is after start-up. Skins are judged by the texture on
 * the body material, hats and glasses by the active flag of objects under the head. The last test
 * gives the component bad configuration and searches the error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/Log.h"
#include "engine/render/Material.h"
#include "engine/store/Store.h"
#include "game/frontend/PlayerCustomization.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The shipped menu scene and the hero standing in it, with the choices already stored.
class PlayerCustomizationTest : public ::testing::Test {
protected:
    // The choices must be in the store before the scene loads, since they have to show on the hero
    // once the first frame has run. The hero pointer stays null until this has been called.
    void Start(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        for (const auto& [key, value] : stored)
            world.Rt().GetStore().SetInt(key, value);
        ASSERT_TRUE(world.LoadScene("Menu"));
        world.Frames(1);
        hero = GameObject::FindObjectOfType<PlayerCustomization>();
        ASSERT_NE(hero, nullptr);
    }
    [[nodiscard]] static bool Shown(const std::string& part) {
        // A part whose path is not found counts as hidden.
        const GameObject* go = GameObject::Find("MenuHero/Body/Head/" + part);
        return go && go->IsActiveSelf();
    }
    [[nodiscard]] const Texture* Skin() const { return hero->customization.bodyMat->GetTexture("_MainTex"); }
    [[nodiscard]] const Texture* SkinOf(int part) const {
        return hero->customization.categories[0].items[static_cast<size_t>(part)].tex.Get();
    }
    // A result of -1 means the key was never written, which differs from a stored 0, the index of
    // the first part.
    [[nodiscard]] int Stored(const char* key) { return world.Rt().GetStore().GetInt(key, -1); }

    test::TestWorld world;
    PlayerCustomization* hero = nullptr;
};

TEST_F(PlayerCustomizationTest, AFreshInstallShowsPartZeroOfEveryCategory) {
    Start();
    EXPECT_EQ(Skin(), SkinOf(0));
    EXPECT_TRUE(Shown("Hats/NoHat"));
    for (const char* hat : {"Hats/Cap", "Hats/TopHat", "Hats/Crown"})
        EXPECT_FALSE(Shown(hat)) << hat;
    EXPECT_TRUE(Shown("Glasses/NoGlasses"));
    for (const Category& c : hero->customization.categories)
        EXPECT_EQ(c.selected, 0) << c.name;
}

TEST_F(PlayerCustomizationTest, TheStoredChoicesShowAtStartAndASavedChoiceIsStoredUnderItsKey) {
    Start({{"Hero_SelectedSkins", 3}, {"Hero_SelectedGlasses", 1}});
    EXPECT_EQ(Skin(), SkinOf(3));
    EXPECT_TRUE(Shown("Glasses/Shades"));
    EXPECT_FALSE(Shown("Glasses/NoGlasses"));
    // Changes the choice in memory; SaveCustomization then writes it under the category's key, and
    // UpdateCharacter puts it on the hero. The skin's stored 3 must come through the save
    // unchanged.
    hero->customization.categories[1].selected = 2;
    hero->SaveCustomization();
    EXPECT_EQ(Stored("Hero_SelectedHats"), 2);
    EXPECT_EQ(Stored("Hero_SelectedSkins"), 3);
    hero->UpdateCharacter();
    EXPECT_TRUE(Shown("Hats/TopHat"));
    for (const char* hat : {"Hats/NoHat", "Hats/Cap", "Hats/Crown"})
        EXPECT_FALSE(Shown(hat)) << hat;
}

TEST_F(PlayerCustomizationTest, APreviewShowsOnePartWithoutStoringItAndTheStoredChoiceComesBack) {
    Start({{"Hero_SelectedHats", 1}});
    hero->PreviewItem(0, 2);
    EXPECT_EQ(Skin(), SkinOf(2));
    EXPECT_TRUE(Shown("Hats/Cap")) << "a skin leaves the hats alone";
    // Previews in different categories add up: skin 2 stays on while hat 3 is tried.
    // UpdateCharacter drops both, going back to skin 0, which has no stored key, and to the stored
    // hat 1.
    hero->PreviewItem(1, 3);
    EXPECT_TRUE(Shown("Hats/Crown"));
    EXPECT_EQ(Skin(), SkinOf(2)) << "a hat leaves the skin alone";
    EXPECT_EQ(hero->customization.categories[1].selected, 1);
    EXPECT_EQ(Stored("Hero_SelectedSkins"), -1) << "nothing written";
    hero->UpdateCharacter();
    EXPECT_EQ(Skin(), SkinOf(0));
    EXPECT_TRUE(Shown("Hats/Cap"));
    // Crown at index 3 is the last hat, so 4 is one past the end; the second call names a category
    // that does not exist.
    hero->PreviewItem(1, 4);
    hero->PreviewItem(3, 0);
    EXPECT_TRUE(Shown("Hats/Cap")) << "parts that do not exist are refused";
}

TEST_F(PlayerCustomizationTest, AStoredIndexPastTheCategoryShowsPartZeroAndKeepsTheStoredValue) {
    // Covers both ends of the range, 9 too high and -3 below zero. Showing part 0 instead must not
    // leak into the store when SaveCustomization runs.
    Start({{"Hero_SelectedHats", 9}, {"Hero_SelectedSkins", -3}});
    EXPECT_TRUE(Shown("Hats/NoHat"));
    EXPECT_EQ(Skin(), SkinOf(0));
    EXPECT_TRUE(Log::Contains("stored Hats part 9 does not exist"));
    hero->SaveCustomization();
    EXPECT_EQ(Stored("Hero_SelectedHats"), 9);
    EXPECT_EQ(Stored("Hero_SelectedSkins"), -3);
}

TEST(PlayerCustomizationContentTest, ACategoryWithoutPartsOrAPartWithoutItsObjectIsRefused) {
    test::TestWorld world;
    // The search includes the path of the offending value, so an error about some other field does
    // not satisfy the check.
    const std::string empty = test::ConfigError(
        "PlayerCustomization", R"("customization": { "categories": [{ "name": "Hats", "items": [] }] })");
    EXPECT_NE(empty.find("/customization/categories/0/items: a category needs at least one part"),
              std::string::npos)
        << empty;
    const std::string noObject = test::ConfigError(
        "PlayerCustomization",
        R"("customization": { "categories": [{ "name": "Hats", "items": [{ "type": 0 }] }] })");
    EXPECT_NE(noObject.find("items/0: an Object part needs its \"Obj\""), std::string::npos) << noObject;
    const std::string badType = test::ConfigError(
        "PlayerCustomization", R"("customization": { "categories": [{ "items": [{ "type": 2 }] }] })");
    EXPECT_NE(badType.find("/type"), std::string::npos) << badType;
}

}  // namespace
}  // namespace sky::game
