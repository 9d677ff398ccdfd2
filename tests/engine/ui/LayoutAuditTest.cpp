/*
 * Builds small canvases on a fixed screen and matches the text that LayoutAudit::Inspect reports:
 * labels too big for their rectangles, elements that overlap, and elements outside the safe area
 * or over a keep-out. Helpers place elements by their centre, and Found joins the problems into
 * one string, so comparing the whole string also proves that nothing else was reported. Reported
 * positions are bottom-left corners in pixels with y up. Later steps reuse objects from earlier
 * ones, so their order and positions matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutAudit.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// A 1920 x 1080 screen (one pixel per layout unit) with a HUD canvas that keeps to the safe
/// area, 77 pixels in from the sides and 32 from the top and bottom.
class LayoutAuditTest : public ::testing::Test {
protected:
    // The screen size is static state shared by the whole process, so each test sets it here and
    // the destructor resets it for whatever runs next.
    LayoutAuditTest() {
        Screen::SetSize(1920, 1080);
        hud = &MakeCanvas("HUD");
    }
    ~LayoutAuditTest() override { Screen::Reset(); }

    Canvas& MakeCanvas(const char* name) {
        GameObject& go = world.Make(name);
        Canvas& c = go.AddComponent<Canvas>();
        // Without this the audit would report the canvas itself, as the last test shows.
        c.safeArea = true;
        return c;
    }
    /// An element centred `pos` from the middle of its parent.
    GameObject& Element(const char* name, Component& parent, glm::vec2 pos, glm::vec2 size) {
        // Relies on UIRect's default centred anchors and pivot. On the HUD, a 240 x 80 element at
        // (-100, 0) is centred on pixel (860, 540), so its corner is reported as (740, 500).
        GameObject& go = world.Make(name, &parent.GetTransform());
        UIRect& r = go.AddComponent<UIRect>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return go;
    }
    Text& Label(const char* name, Component& parent, glm::vec2 pos, glm::vec2 size, const char* text) {
        Text& t = Element(name, parent, pos, size).AddComponent<Text>();
        t.text = text;
        t.fontSize = 26;
        return t;
    }
    Button& MakeButton(const char* name, Component& parent, glm::vec2 pos, glm::vec2 size) {
        GameObject& go = Element(name, parent, pos, size);
        // The image makes the button something drawn as well as a control, so a test that wants it
        // gone must disable both.
        go.AddComponent<Image>();
        return go.AddComponent<Button>();
    }
    /// The problems found, as one text, for matching.
    static std::string Found(const std::vector<LayoutAudit::KeepOut>& keepOut = {}) {
        std::string all;
        for (const std::string& line : LayoutAudit::Inspect(keepOut))
            all += line + "\n";
        return all;
    }

    test::TestWorld world;
    Canvas* hud = nullptr;
};

TEST_F(LayoutAuditTest, LabelsMustFitTheirRectanglesAsTheyAreDrawn) {
    // 26-unit glyphs advance 14: 20 glyphs a line, two lines of height.
    Text& offer =
        Label("Offer", *hud, {0, 0}, {280, 52}, "Three of my packages fell off the truck right here.");
    EXPECT_NE(Found().find("HUD/Offer: \"Three of my packages"), std::string::npos) << Found();
    EXPECT_NE(Found().find("does not fit"), std::string::npos);
    offer.minFontSize = 16;
    EXPECT_EQ(Found(), "") << "best fit shrinks it into two lines";
    offer.minFontSize = 0;
    // The text wraps into lines of 20, 18 and 11 glyphs. Three lines of 26 need a height of 78,
    // which exceeds 52 but fits in 80.
    offer.GetComponent<UIRect>()->sizeDelta = {280, 80};
    EXPECT_EQ(Found(), "") << "three lines fit";
    offer.text = "   ";
    offer.GetComponent<UIRect>()->sizeDelta = {1, 1};
    EXPECT_EQ(Found(), "") << "a blank label shows nothing";
}

TEST_F(LayoutAuditTest, LabelsAndControlsMustNotOverlapUnlessDesignedTo) {
    Button& accept = MakeButton("Accept", *hud, {-100, 0}, {240, 80});
    Button& decline = MakeButton("Decline", *hud, {100, 0}, {240, 80});
    Label("Label", accept, {0, 0}, {200, 40}, "Accept");
    const std::string found = Found();
    // Accept spans x 740 to 980 and Decline starts at 940. Accept's label spans 760 to 960 and so
    // crosses Decline too, but only the pair of buttons is listed.
    EXPECT_EQ(found,
              "HUD/Accept (240 x 80 px at (740, 500)) overlaps HUD/Decline (240 x 80 px at (940, 500))\n")
        << "a button's own label lies on it by design, and what lies over the other with it is not named "
           "again";

    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    // Moved to 140, Decline starts at x 980, exactly where Accept ends, so touching edges are no
    // overlap.
    const Case cases[] = {
        {"apart", [&] { decline.GetComponent<UIRect>()->anchoredPosition.x = 140; },
         [&] { decline.GetComponent<UIRect>()->anchoredPosition.x = 100; }},
        {"one marked as designed to overlap", [&] { decline.GetComponent<UIRect>()->allowOverlap = true; },
         [&] { decline.GetComponent<UIRect>()->allowOverlap = false; }},
        {"hidden", [&] { decline.GetGameObject().SetActive(false); },
         [&] { decline.GetGameObject().SetActive(true); }},
        {"faded out", [&] { decline.GetGameObject().AddComponent<CanvasGroup>().alpha = 0; },
         [&] { decline.GetComponent<CanvasGroup>()->alpha = 1; }},
        {"no longer a control nor drawn",
         [&] {
             // Disabling the button alone would leave its image drawn over Accept, and a shown
             // image still clashes with a control.
             decline.SetEnabled(false);
             decline.GetComponent<Image>()->SetEnabled(false);
         },
         [&] {
             decline.SetEnabled(true);
             decline.GetComponent<Image>()->SetEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Found().find("overlaps"), std::string::npos) << c.what << ": " << Found();
        c.undo();
        // The overlap must come back after each undo; otherwise a later case could pass because of
        // an earlier one's change.
        EXPECT_NE(Found().find("overlaps"), std::string::npos) << c.what << " undone";
    }
    // Designed overlap covers what the marked element holds.
    Label("Caption", decline, {0, 0}, {200, 40}, "No");
    // The caption starts at x 960 and reaches 20 pixels into Accept, so without the inherited mark
    // it could be reported on its own.
    decline.GetComponent<UIRect>()->allowOverlap = true;
    EXPECT_EQ(Found().find("overlaps"), std::string::npos) << Found();
}

TEST_F(LayoutAuditTest, ShownImagesSuchAsSticksMustNotOverlapControlsUnlessTheyAreBackdropsOrWindowPanels) {
    // A phone's look stick is only a ring image the thumb aims at; the pause button sits on it.
    MakeButton("Pause", *hud, {800, 400}, {96, 96});
    GameObject& ring = Element("LookStick", *hud, {760, 330}, {200, 200});
    ring.AddComponent<Image>();
    EXPECT_EQ(Found(),
              "HUD/Pause (96 x 96 px at (1712, 892)) overlaps HUD/LookStick (200 x 200 px at (1620, 770))\n");
    // The ring now ends at x 1560, well short of the pause button at 1712.
    ring.GetComponent<UIRect>()->anchoredPosition = {500, 330};
    EXPECT_EQ(Found(), "") << "moved clear";

    // A full-screen backdrop lies under everything on purpose.
    GameObject& backdrop = Element("Backdrop", *hud, {0, 0}, {1920, 1080});
    // At 1920 x 1080 the backdrop reaches beyond the 1766 x 1016 safe area and would otherwise be
    // reported for that.
    backdrop.GetComponent<UIRect>()->ignoreSafeArea = true;
    backdrop.AddComponent<Image>();
    EXPECT_EQ(Found(), "") << Found();
    // ignoreSafeArea is still set here, so it is covering the safe area, and not that flag, that
    // makes an image a backdrop.
    backdrop.GetComponent<UIRect>()->sizeDelta = {1700, 1000};
    EXPECT_NE(Found().find("HUD/Pause (96 x 96 px at (1712, 892)) overlaps HUD/Backdrop"), std::string::npos)
        << "a panel short of the safe area is not a backdrop: " << Found();
    backdrop.SetActive(false);

    // A window that stops play covers the HUD with its panel; its own buttons still may not.
    Canvas& windows = MakeCanvas("Windows");
    windows.sortingOrder = 10;
    GameObject& panel = Element("Panel", windows, {650, 300}, {400, 300});
    panel.AddComponent<Image>();
    EXPECT_NE(Found().find("HUD/Pause (96 x 96 px at (1712, 892)) overlaps Windows/Panel"),
              std::string::npos);
    // From here the panel may lie over the pause button and the ring, both of which it overlaps.
    windows.coversPlay = true;
    EXPECT_EQ(Found(), "") << Found();
    MakeButton("Close", windows, {800, 400}, {80, 80});
    EXPECT_NE(Found().find("HUD/Pause (96 x 96 px at (1712, 892)) overlaps Windows/Close"), std::string::npos)
        << Found();
    windows.GetGameObject().SetActive(false);

    // What is drawn over such a panel, as an ad's box is, may not hide it.
    Canvas& over = MakeCanvas("Ad");
    over.sortingOrder = 900;
    windows.GetGameObject().SetActive(true);
    // Close and the ring are hidden so that a single problem remains: Close would still clash with
    // Pause, and the ring, from x 1360 to 1560, lies partly under the box.
    windows.GetGameObject().GetTransform().Find("Close")->GetGameObject().SetActive(false);
    ring.SetActive(false);
    Element("Box", over, {300, 300}, {400, 300}).AddComponent<Image>();
    // The box spans x 1060 to 1460 and the panel starts at 1410, so they share a strip 50 pixels
    // wide.
    EXPECT_EQ(Found(), "Windows/Panel (400 x 300 px at (1410, 690)) overlaps Ad/Box (400 x 300 px at (1060, 690))\n");
}

TEST_F(LayoutAuditTest, EverythingDrawnKeepsToTheSafeAreaAndOffTheKeepOuts) {
    // Pushed 40 units right of the safe area's top-right corner: into the notch's margin.
    GameObject& pause = Element("Pause", *hud, {0, 0}, {80, 80});
    UIRect& rect = *pause.GetComponent<UIRect>();
    // The anchors and pivot pin the element's top-right corner to that of the safe area, at (1843,
    // 1048). Moved 40 to the right, its left edge is at 1843 + 40 - 80 = 1803.
    rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
    rect.anchoredPosition = {40, 0};
    pause.AddComponent<Image>();
    Label("Icon", *pause.GetComponent<Image>(), {0, 0}, {60, 30}, "II");
    const std::string found = Found();
    // The icon, centred at x 1843, leaves the safe area as well, but it is covered by the report
    // on its parent.
    EXPECT_EQ(found, "HUD/Pause: 80 x 80 px at (1803, 968) leaves the safe area 1766 x 1016 px at (77, 32)\n")
        << "only the outermost element is named";
    rect.ignoreSafeArea = true;
    EXPECT_EQ(Found(), "") << "placed to ignore the safe area on purpose";
    rect.ignoreSafeArea = false;
    rect.anchoredPosition = {0, 0};
    EXPECT_EQ(Found(), "");

    // The keep-out runs to (1800, 1000) and the button starts at (1763, 968), so they share a 37 x
    // 32 pixel corner.
    const LayoutAudit::KeepOut hero{"the hero", {1700, 900, 100, 100}};
    EXPECT_EQ(Found({hero}),
              "HUD/Pause: 80 x 80 px at (1763, 968) lies over the hero (100 x 100 px at (1700, 900))\n");
    hud->coversPlay = true;
    EXPECT_EQ(Found({hero}), "") << "a window that covers play may cover the hero";

    Canvas& plain = MakeCanvas("Plain");
    plain.safeArea = false;
    Label("Note", plain, {0, 0}, {200, 40}, "Hello");
    EXPECT_EQ(Found(), "Plain: the canvas does not keep to the safe area\n");
}

}  // namespace
}  // namespace sky
