/*
 * Checks a strip of tab buttons that shows one panel at a time. Make builds the strip, activates
 * it and runs a frame, after which a matching set of buttons and panels is wired up. The tests
 * then press buttons or call the strip directly, and compare the panel flags, the button pictures
 * and the tab indices collected from the two events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/frontend/TabsUI.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A strip with `buttons` buttons over `panels` panels, every panel shown as designed.
class TabsUITest : public ::testing::Test {
protected:
    void Make(int buttons, int panels) {
        GameObject& root = world.Make("Strip");
        // Kept inactive while it is built, so that the buttons, panels and listeners are in place
        // when the strip starts.
        root.SetActive(false);
        GameObject& contents = world.Make("Contents", &root.GetTransform());
        GameObject& row = world.Make("Buttons", &root.GetTransform());
        for (int i = 0; i < panels; ++i)
            panelObjects.push_back(&world.Make("Panel" + std::to_string(i), &contents.GetTransform()));
        for (int i = 0; i < buttons; ++i) {
            GameObject& b = world.Make("Tab" + std::to_string(i), &row.GetTransform());
            auto& image = b.AddComponent<Image>();
            // The two pictures reach the strip through these images and nowhere else; tab 0
            // carries the active one and the others the inactive one.
            image.sprite = i == 0 ? &active : &inactive;
            auto& button = b.AddComponent<Button>();
            // A design-time binding the strip replaces with its own.
            button.onClick.AddListener([this] { ++strayClicks; });
            buttonObjects.push_back(&b);
            b.AddComponent<TabButtonUI>();
        }
        strip = &root.AddComponent<TabsUI>();
        strip->OnTabChange.AddListener([this](int i) { changes.push_back(i); });
        strip->OnTabEnable.AddListener([this](int i) { enables.push_back(i); });
        root.SetActive(true);
        world.Frames(1);
    }
    [[nodiscard]] std::vector<bool> PanelsShown() const {
        std::vector<bool> out;
        for (const GameObject* p : panelObjects)
            out.push_back(p->IsActiveSelf());
        return out;
    }
    Button& ButtonOf(int i) { return *buttonObjects[static_cast<size_t>(i)]->GetComponent<Button>(); }
    const Sprite* PictureOf(int i) {
        return buttonObjects[static_cast<size_t>(i)]->GetComponent<Image>()->sprite.Get();
    }

    test::TestWorld world;
    Sprite active, inactive;
    TabsUI* strip = nullptr;
    std::vector<GameObject*> panelObjects, buttonObjects;
    std::vector<int> changes, enables;
    int strayClicks = 0;
};

TEST_F(TabsUITest, ClicksSwitchPanelsPicturesAndPressabilityAndReportTheNewTab) {
    Make(3, 3);
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(ButtonOf(0).Click()) << "the shown tab cannot be pressed";
    EXPECT_TRUE(ButtonOf(2).Click());
    // Going from tab 0 to tab 2 swaps the panels, the pictures and the pressable state, and
    // current and previous record the move.
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(strip->current, 2);
    EXPECT_EQ(strip->previous, 0);
    EXPECT_EQ(PictureOf(2), &active);
    EXPECT_EQ(PictureOf(0), &inactive);
    EXPECT_TRUE(ButtonOf(0).IsClickable());
    EXPECT_FALSE(ButtonOf(2).IsClickable());
    // Called directly because the shown tab's button refuses clicks; the list must still hold the
    // single change to 2.
    strip->OnTabButtonClicked(2);
    EXPECT_EQ(changes, (std::vector<int>{2})) << "pressing the shown tab raises nothing";
    EXPECT_EQ(strayClicks, 0) << "the design-time handlers are gone";
}

TEST_F(TabsUITest, HidingAndShowingTheStripReportsTheCurrentTabWithoutChangingIt) {
    Make(2, 2);
    EXPECT_EQ(enables, (std::vector<int>{0})) << "the first activation comes before the wiring";
    strip->OnTabButtonClicked(1);
    strip->GetGameObject().SetActive(false);
    // Activation reports the current tab through OnTabEnable, adding 1 after the 0 from Make. The
    // switch to tab 1 added nothing to this list.
    strip->GetGameObject().SetActive(true);
    EXPECT_EQ(enables, (std::vector<int>{0, 1}));
    EXPECT_EQ(strip->current, 1);
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{false, true}));
}

TEST_F(TabsUITest, ThreeButtonsOverTwoPanelsAreReportedAndLeaveTheStripUnwired) {
    // With mismatched counts the strip logs one error and leaves things as they were: both panels
    // stay visible, clicks reach the design-time handler, and a direct call raises no change.
    Make(3, 2);
    EXPECT_TRUE(Log::Contains(
        "!!Number of <b>[Buttons]</b> is not the same as <b>[Contents]</b> (3 buttons & 2 Contents)"));
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, true})) << "design-time visibility kept";
    EXPECT_TRUE(ButtonOf(1).Click());
    EXPECT_EQ(strayClicks, 1) << "the buttons keep their own handlers";
    strip->OnTabButtonClicked(1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, true}));
}

TEST_F(TabsUITest, AnIndexPastThePanelsChangesNothing) {
    Make(2, 2);
    // With two panels, 2 is one past the last index, -1 is below the first and 99 is far outside.
    for (int bad : {2, -1, 99})
        strip->OnTabButtonClicked(bad);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(strip->current, 0);
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace sky::game
