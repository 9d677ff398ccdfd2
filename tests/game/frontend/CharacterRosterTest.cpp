/*
 * Checks which character the shared hero figure wears and that its suit, scale and stored
 * accessories follow. CharacterRoster settles this while the figure wakes: it takes the stored
 * SelectedPlayer if that character is owned, or its own character field if one was set beforehand.
 * It passes the character's PrefKey to PlayerCustomization, which loads the accessories saved
 * under that key. Store values must therefore be written before MakeHero is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Template.h"
#include "engine/foundation/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "game/frontend/CharacterRoster.h"
#include "game/frontend/PlayerCustomization.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// The shipped hero figure, made as the city and the tutorial make it.
class CharacterRosterTest : public ::testing::Test {
protected:
    GameObject& MakeHero() {
        auto* hero = world.Load<Template>("Hero")->Instantiate();
        EXPECT_NE(hero, nullptr);
        return *hero;
    }
    // Identifies the suit by the name of the shared material's source on the Body child, so it
    // shows what is really rendered and not just what the roster recorded.
    [[nodiscard]] static std::string SuitOf(const GameObject& hero) {
        const auto* body = hero.GetTransform().Find("Body")->GetGameObject().GetComponent<MeshRenderer>();
        return body->GetSharedMaterial()->GetSourceName();
    }

    test::TestWorld world;
};

TEST_F(CharacterRosterTest, TheHeroPlaysTheChosenCharacterWhenOwnedAndTheFirstOtherwise) {
    struct Case {
        const char* what;
        int chosen;
        bool titanOwned;
        int worn;
        const char* prefKey;
        const char* suit;
        bool warned;
    };
    // Character 0 needs no ownership. An unowned choice, an index past the end and a negative one
    // all fall back to 0 with a warning: 9 gives worn 0 and the HeroSuit.
    const Case cases[] = {
        {"nothing chosen", 0, false, 0, "Hero", "HeroSuit", false},
        {"Titan chosen and owned", 1, true, 1, "Titan", "TitanSuit", false},
        {"Titan chosen but not owned", 1, false, 0, "Hero", "HeroSuit", true},
        {"a character past the roster", 9, true, 0, "Hero", "HeroSuit", true},
        {"a negative choice", -2, true, 0, "Hero", "HeroSuit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ownership and log lines from the previous case would otherwise decide this one.
        Store::Get().DeleteAll();
        Log::ClearCaptured();
        Store::Get().SetInt("SelectedPlayer", c.chosen);
        if (c.titanOwned) Store::Get().SetInt("Titan", 1);
        // A hat is stored under Titan's key alone, so the Crown may appear only when the figure
        // really loads its accessories with Titan's PrefKey.
        Store::Get().SetInt("Titan_SelectedHats", 3);
        GameObject& hero = MakeHero();
        const auto* roster = hero.GetComponent<CharacterRoster>();
        ASSERT_NE(roster, nullptr);
        EXPECT_EQ(roster->worn, c.worn);
        EXPECT_EQ(hero.GetComponent<PlayerCustomization>()->customization.PrefKey, c.prefKey);
        EXPECT_EQ(SuitOf(hero), c.suit);
        EXPECT_EQ(Log::Contains("playing the first"), c.warned);
        world.Frames(1);
        // Titan's own stored hat, never the first character's.
        EXPECT_EQ(hero.GetTransform().Find("Body/Head/Hats/Crown")->GetGameObject().IsActiveSelf(),
                  c.worn == 1);
        const float scale = hero.GetTransform().GetLocalScale().x;
        EXPECT_FLOAT_EQ(scale, c.worn == 1 ? 1.14f : 1.f);
        Destroy(&hero);
        world.Frames(1);
    }
}

TEST_F(CharacterRosterTest, AFigureOnTheStandWearsItsOwnCharacterWhateverIsChosen) {
    // Titan is the stored choice while the figure below asks for character 2, so a result of Volt
    // can come only from the figure's own field.
    Store::Get().SetInt("SelectedPlayer", 1);
    GameObject& hero = MakeHero();
    Destroy(&hero);
    auto* figure = world.Load<Template>("Hero");
    GameObject* volt = nullptr;
    {
        // As the menu's stand sets it: the roster's character before the figure wakes.
        GameObject& parent = world.Make("Stand");
        // Under an inactive parent the new figure does not wake during Instantiate, which leaves
        // room to set its character. Activating the parent then wakes it.
        parent.SetActive(false);
        volt = figure->Instantiate(&parent.GetTransform());
        ASSERT_NE(volt, nullptr);
        volt->GetComponent<CharacterRoster>()->character = 2;
        parent.SetActive(true);
    }
    EXPECT_EQ(volt->GetComponent<CharacterRoster>()->worn, 2);
    EXPECT_EQ(volt->GetComponent<PlayerCustomization>()->customization.PrefKey, "Volt");
    EXPECT_EQ(SuitOf(*volt), "VoltSuit");
    // Valid indexes end at 2, Volt's; a configured 3 must be rejected with an error that names the
    // field.
    EXPECT_NE(test::ConfigError("CharacterRoster", R"("character": 3)").find("character"), std::string::npos);
}

}  // namespace
}  // namespace sky::game
