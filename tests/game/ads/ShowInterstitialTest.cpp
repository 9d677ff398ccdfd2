/*
 * Checks when a ShowInterstitial placement asks for an interstitial: on activation, on a click, on
 * both or on neither, as its two flags say. The tests build a panel with a button, switch and
 * click it several times, and compare the number of recorded show calls before and after. They
 * also cover a click that deactivates its own panel and a world whose ads manager is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdsTestKit.h"
#include "game/ads/ShowInterstitial.h"

namespace sky::game {
namespace {

using test::AdsWorld;

int Shown() {
    int n = 0;
    // Matches the start of the call, so shows count whatever arguments were recorded.
    for (const std::string& c : services::AdCallLog::Entries()) n += c.starts_with("MAX.ShowInterstitial(");
    return n;
}

TEST(ShowInterstitialTest, EachFlagShowsOnItsOwnTriggerAndNeitherShowsNothing) {
    struct Case {
        bool onEnable, onButton;
        int perActivation, perClick;
    };
    // The four flag combinations with the shows expected per activation and per click.
    for (const Case c : {Case{false, false, 0, 0}, Case{true, false, 1, 0}, Case{false, true, 0, 1}, Case{true, true, 1, 1}}) {
        AdsWorld w(R"("interstitial": {"latency": 0})");
        GameObject& panel = w.world.Make("Panel");
        panel.AddComponent<Canvas>();
        // Switched off before the placement is added, so that its flags are set before it is first
        // activated.
        panel.SetActive(false);
        auto& button = panel.AddComponent<Button>();
        auto& placement = panel.AddComponent<ShowInterstitial>();
        placement.onEnable = c.onEnable;
        placement.onButton = c.onButton;
        const int before = Shown();
        for (int round = 0; round < 3; ++round) {  // activated again and again: still one show per click
            panel.SetActive(true);
            button.Click();
            panel.SetActive(false);
            button.Click();  // inactive: ignored
        }
        // With both flags the three rounds give 3 * (1 + 1) = 6. If each activation left another
        // click handler behind, the clicks alone would give 1 + 2 + 3 = 6 in place of 3.
        EXPECT_EQ(Shown() - before, 3 * (c.perActivation + c.perClick)) << c.onEnable << c.onButton;
    }
}

TEST(ShowInterstitialTest, AClickThatHidesItsOwnPanelStillShowsTheInterstitial) {
    // The panel is hidden once through a binding set up as data and once through a listener added
    // in code, as the two could run in a different order relative to the placement's own handler.
    for (const bool byBinding : {true, false}) {
        AdsWorld w(R"("interstitial": {"latency": 0})");
        GameObject& panel = w.world.Make("Panel");
        panel.AddComponent<Canvas>();
        panel.SetActive(false);
        auto& button = panel.AddComponent<Button>();
        // Ahead of the placement's handler, as a Continue button closing its window is.
        if (byBinding) {
            EventBinding hide;
            // The binding calls SetActive(false) on the panel by way of the type registry, as one
            // read from content would.
            hide.target = Ref<Object>(&panel);
            hide.operation = TypeRegistry::Get().Of<GameObject>()->FindOperation("SetActive");
            hide.constant = Arg(false);
            button.onClick.bindings.push_back(hide);
        } else {
            button.onClick.AddListener([&panel] { panel.SetActive(false); });
        }
        panel.AddComponent<ShowInterstitial>().onButton = true;
        const int before = Shown();
        for (int round = 0; round < 2; ++round) {
            panel.SetActive(true);
            // The click counts as handled although the panel is inactive by the time it returns.
            EXPECT_TRUE(button.Click());
            EXPECT_FALSE(panel.IsActiveSelf()) << byBinding;
        }
        // Two rounds, one show each: the second activation must leave the placement working and
        // must not double it.
        EXPECT_EQ(Shown() - before, 2) << byBinding;
    }
}

TEST(ShowInterstitialTest, WithoutAnAdsManagerNothingIsAskedAndNothingBreaks) {
    AdsWorld w;
    Destroy(&w.manager->GetGameObject());
    w.world.Frames(1);
    GameObject& panel = w.world.Make("Panel");
    panel.AddComponent<Canvas>();
    panel.SetActive(false);
    auto& button = panel.AddComponent<Button>();
    auto& placement = panel.AddComponent<ShowInterstitial>();
    placement.onEnable = placement.onButton = true;
    const int before = Shown();
    panel.SetActive(true);
    // The button still accepts the click; just the show is left out.
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(Shown(), before);
}

}  // namespace
}  // namespace sky::game
