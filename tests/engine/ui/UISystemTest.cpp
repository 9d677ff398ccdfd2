#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

/// A 1920 x 1080 layout on a 1280 x 720 screen (scale 2/3): a HUD canvas with a stretched panel
/// inset by 50 units, a pause button in its top-right corner and a full-width bar along the bottom.
class UISystemTest : public ::testing::Test {
protected:
    UISystemTest() {
        Screen::Reset();
        GameObject& hud = world.Make("HUD");
        hud.AddComponent<UIRect>();
        hudCanvas = &hud.AddComponent<Canvas>();
        GameObject& panel = world.Make("Panel", &hud.GetTransform());
        UIRect& p = panel.AddComponent<UIRect>();
        p.anchorMin = {0, 0};
        p.anchorMax = {1, 1};
        p.sizeDelta = {-100, -100};
        panelRect = &p;
        pause = MakeButton("BtnPause", panel, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
        bar = MakeButton("Bar", panel, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120});
    }
    ~UISystemTest() override { Screen::Reset(); }

    Button* MakeButton(const char* name, GameObject& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                       glm::vec2 pos, glm::vec2 size) {
        GameObject& go = world.Make(name, &parent.GetTransform());
        UIRect& r = go.AddComponent<UIRect>();
        r.anchorMin = aMin;
        r.anchorMax = aMax;
        r.pivot = pivot;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        go.AddComponent<Image>();
        return &go.AddComponent<Button>();
    }
    static glm::vec2 Centre(const Component& c) {
        return c.GetComponent<UIRect>()->GetScreenRect().GetCenter();
    }

    test::TestWorld world;
    Canvas* hudCanvas = nullptr;
    UIRect* panelRect = nullptr;
    Button* pause = nullptr;
    Button* bar = nullptr;
};

TEST_F(UISystemTest, AnchorsPivotsAndCanvasScalePlaceRectangles) {
    EXPECT_FLOAT_EQ(hudCanvas->GetScaleFactor(), 2.f / 3.f);
    EXPECT_TRUE(Near(panelRect->ComputeRect({1920, 1080}), {50, 50, 1820, 980}));
    // Top right of the panel (1870, 1030), pulled in by 20, pivot at its own top right.
    EXPECT_TRUE(Near(pause->GetComponent<UIRect>()->ComputeRect({1920, 1080}), {1650, 910, 200, 100}));
    EXPECT_TRUE(Near(pause->GetComponent<UIRect>()->GetScreenRect(), {1100, 606.667f, 133.333f, 66.667f}));
    EXPECT_TRUE(Near(bar->GetComponent<UIRect>()->ComputeRect({1920, 1080}), {50, 60, 1820, 120}));
    // The same layout on a tall screen follows the blend of both ratios.
    Screen::SetSize(1080, 1920);
    const float scale = std::sqrt((1080.f / 1920.f) * (1920.f / 1080.f));
    EXPECT_FLOAT_EQ(hudCanvas->GetScaleFactor(), scale);
    const glm::vec2 units = Screen::GetSize() / scale;
    EXPECT_TRUE(Near(pause->GetComponent<UIRect>()->ComputeRect(units),
                     {units.x - 50 - 20 - 200, units.y - 50 - 20 - 100, 200, 100}));
}

TEST_F(UISystemTest, ASafeCanvasPlacesItsElementsInTheSafeArea) {
    // A phone held upright with a notch: 60 pixels clear at the top, 20 at the bottom, 10 a side.
    Screen::SetSize(1080, 2340);
    Screen::SetSafeArea({10, 20, 1060, 2260});
    const float scale = hudCanvas->GetScaleFactor();
    const Rect before = panelRect->GetScreenRect();
    EXPECT_TRUE(Near(before, {50 * scale, 50 * scale, 1080 - 100 * scale, 2340 - 100 * scale}, 0.01f))
        << "a canvas without the safe area ignores it";
    hudCanvas->safeArea = true;
    // The panel is inset 50 units from the safe area's edges now, and its children follow it.
    EXPECT_TRUE(Near(panelRect->GetScreenRect(),
                     {10 + 50 * scale, 20 + 50 * scale, 1060 - 100 * scale, 2260 - 100 * scale}, 0.01f));
    const Rect p = pause->GetComponent<UIRect>()->GetScreenRect();
    EXPECT_NEAR(p.GetMax().x, 1070 - 70 * scale, 0.01f);
    EXPECT_NEAR(p.GetMax().y, 2280 - 70 * scale, 0.01f);
    // An element may ask for the whole screen (a backdrop).
    panelRect->ignoreSafeArea = true;
    EXPECT_TRUE(Near(panelRect->GetScreenRect(), before));
}

TEST_F(UISystemTest, TopmostInteractableButtonUnderThePoint) {
    const glm::vec2 pauseAt = Centre(*pause), barAt = Centre(*bar);
    EXPECT_EQ(UISystem::FindButtonAt(pauseAt), pause);
    EXPECT_EQ(UISystem::FindButtonAt(barAt), bar);
    EXPECT_EQ(UISystem::FindButtonAt({640, 360}), nullptr) << "the panel has no image: nothing there";

    // A later sibling lies on top of an earlier one.
    Button* over = MakeButton("Over", pause->GetGameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(UISystem::FindButtonAt(pauseAt), over);
    over->interactable = false;
    EXPECT_EQ(UISystem::FindButtonAt(pauseAt), nullptr)
        << "a locked button on top takes the click and drops it";
    over->GetGameObject().SetActive(false);

    // A label on the button lets the point through; a label that catches pointers passes it up to its button.
    GameObject& label = world.Make("Label", &pause->GetTransform());
    UIRect& lr = label.AddComponent<UIRect>();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    lr.sizeDelta = {0, 0};
    Text& text = label.AddComponent<Text>();
    EXPECT_EQ(UISystem::Raycast(pauseAt), &pause->GetGameObject());
    text.raycastTarget = true;
    EXPECT_EQ(UISystem::Raycast(pauseAt), &label);
    EXPECT_EQ(UISystem::FindButtonAt(pauseAt), pause);

    // A full-screen window on a canvas sorted above the HUD blocks it, though it comes first in the scene.
    GameObject& popup = world.Make("Popup");
    popup.GetTransform().SetSiblingIndex(0);
    popup.AddComponent<Canvas>().sortingOrder = 5;
    GameObject& shade = world.Make("Shade", &popup.GetTransform());
    UIRect& sr = shade.AddComponent<UIRect>();
    sr.anchorMin = {0, 0};
    sr.anchorMax = {1, 1};
    sr.sizeDelta = {0, 0};
    shade.AddComponent<Image>();
    Button* ok = MakeButton("BtnOk", popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 120});
    EXPECT_EQ(UISystem::FindButtonAt(pauseAt), nullptr);
    EXPECT_EQ(UISystem::FindButtonAt({640, 360}), ok);
    CanvasGroup& popupGroup = popup.AddComponent<CanvasGroup>();
    popupGroup.blocksRaycasts = false;
    EXPECT_EQ(UISystem::FindButtonAt(pauseAt), pause) << "a group that lets pointers through";
    EXPECT_EQ(UISystem::FindButtonAt({640, 360}), nullptr);
    popupGroup.blocksRaycasts = true;
    popup.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(UISystem::FindButtonAt(pauseAt), pause) << "a disabled canvas is not there";

    // Clicking at a point clicks what FindButtonAt found.
    int clicks = 0;
    pause->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(UISystem::ClickAt(pauseAt));
    EXPECT_FALSE(UISystem::ClickAt({1, 1}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sky
