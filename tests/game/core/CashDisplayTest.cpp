/*
 * Checks that CashDisplay shows the stored balance as soon as it is added, follows later changes,
 * and writes to a configured text or logs when it has none.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/core/CashDisplay.h"
#include "game/core/GlobalValue.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(CashDisplayTest, ShowsTheStoredBalanceAndFollowsEveryChange) {
    test::TestWorld world;
    GlobalValue::SetCurrentAmount(120);
    GameObject& go = world.Make("TxtCash");
    Text& text = go.AddComponent<Text>();
    text.prefix = "Cash ";
    go.AddComponent<CashDisplay>();
    EXPECT_EQ(text.text, "120") << "the number alone, shown from the start";
    EXPECT_EQ(text.GetPlainText(), "Cash 120");
    // A pay-out, or a purchase written straight to the store, shows on the next frame.
    GlobalValue::SetCurrentAmount(690);
    world.Frames(1);
    EXPECT_EQ(text.text, "690");
    // This write goes past GlobalValue, so the display has to follow the stored value itself and
    // not only calls to SetCurrentAmount.
    world.Rt().GetStore().SetInt("coins", 40);
    world.Frames(1);
    EXPECT_EQ(text.text, "40");
}

TEST(CashDisplayTest, ShowsInAConfiguredTextAndSaysSoWithoutOne) {
    test::TestWorld world;
    GlobalValue::SetCurrentAmount(7);
    Text& elsewhere = world.Make("Balance").AddComponent<Text>();
    GameObject& shower = world.Make("Shower");
    // Kept inactive so that txtCash is set before the display wakes up.
    shower.SetActive(false);
    shower.AddComponent<CashDisplay>().txtCash = &elsewhere;
    shower.SetActive(true);
    EXPECT_EQ(elsewhere.text, "7");
    world.Make("Lonely").AddComponent<CashDisplay>();
    EXPECT_TRUE(Log::Contains("CashDisplay \"Lonely\": no text"));
    // One more frame shows that updating without a text does no harm.
    world.Frames(1);
}

}  // namespace
}  // namespace sky::game
