/*
 * Follows an attack button and its cooldown overlay: an attack swaps the button for the overlay,
 * whose fill rises from 0 to 1, and a full overlay gives the button back. Cases cover the normal
 * five seconds, a time of zero or less, and an overlay that is already full.
 */
#include "game/powers/AttackCooldown.h"

#include <gtest/gtest.h>

#include "PowersTestKit.h"
#include "engine/foundation/Log.h"
#include "game/powers/PlayerAbilitySystem.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

// Counts captured warnings containing the text, so a test can tell one warning from a repeated
// one.
int WarningsAbout(std::string_view text) {
    int n = 0;
    for (const Log::Entry& e : Log::Captured())
        if (e.level == Log::Level::Warning && e.text.find(text) != std::string::npos) ++n;
    return n;
}

TEST(AttackCooldownTest, TheButtonComesBackFiveSecondsAfterTheAttack) {
    sky::test::TestWorld world;  // 60 fps
    test::AttackButton claw("BtnClaw");
    auto& powers = world.Make("Hero").AddComponent<PlayerAbilitySystem>();
    world.Frames(1);
    powers.CoolDown(claw.button, claw.image);
    EXPECT_FALSE(claw.ButtonShown());
    EXPECT_TRUE(claw.OverlayShown());
    EXPECT_FLOAT_EQ(claw.image->GetFillAmount(), 0.f);
    // Half of the 5 s gives a fill of 0.5; the next 2.45 s ends at 4.95 s, still too early for the
    // button.
    world.Step(2.5);
    EXPECT_NEAR(claw.image->GetFillAmount(), 0.5f, 0.01f);
    world.Step(2.45);
    EXPECT_FALSE(claw.ButtonShown());
    world.Step(0.05 + 2.0 / 60);  // 5 s, plus at most one frame
    EXPECT_TRUE(claw.ButtonShown());
    EXPECT_FALSE(claw.OverlayShown());
    EXPECT_TRUE(claw.cooldown->isFilled);
}

TEST(AttackCooldownTest, ACooldownOfNoTimeGivesTheButtonBackNextFrameWithOneWarning) {
    for (const float time : {0.f, -2.f}) {
        SCOPED_TRACE(time);
        sky::test::TestWorld world;
        test::AttackButton bird("BtnBird", time);
        auto& powers = world.Make("Hero").AddComponent<PlayerAbilitySystem>();
        // The same button is used three times, which would expose a warning repeated per attack.
        for (int attack = 0; attack < 3; ++attack) {
            powers.CoolDown(bird.button, bird.image);
            world.Frames(1);
            EXPECT_TRUE(bird.ButtonShown());
            EXPECT_FALSE(bird.OverlayShown());
            EXPECT_FLOAT_EQ(bird.image->GetFillAmount(), 1.f);
        }
        EXPECT_EQ(WarningsAbout("cooldownTime"), 1);
    }
}

TEST(AttackCooldownTest, AnOverlayShownFullGoesAgainNextFrame) {
    sky::test::TestWorld world;
    test::AttackButton slash("BtnSlash");
    // Sets the state by hand, with no PlayerAbilitySystem in the world, so giving the button back
    // cannot depend on one.
    slash.button->SetActive(false);
    slash.image->SetFillAmount(1);
    slash.overlay->SetActive(true);
    world.Frames(1);
    EXPECT_FALSE(slash.OverlayShown());
    EXPECT_TRUE(slash.ButtonShown());
}

}  // namespace
}  // namespace sky::game
