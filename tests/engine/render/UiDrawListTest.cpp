/*
 * Checks how UI components become a flat draw list of items, vertices and text runs. The first two
 * tests call UiDrawList::AppendFill directly and examine the geometry of partial fills. The rest
 * use a fixture with two canvases: a test adds elements, calls Build, then reads the items, whose
 * first and count index into the shared vertex array for shapes or the run array for text.
 * Positions are screen pixels with y pointing up. A change to a component shows up in the list
 * after another Build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// Area of a fan around its first vertex.
float FanArea(const std::vector<UiVertex>& v, size_t first, size_t count) {
    // Sums the triangles (first, i, i + 1), each as half the absolute cross product of two edges,
    // so winding does not matter. A square of side 80 given by its four corners splits into two
    // triangles of 3200, 6400 in all. Fewer than three vertices give 0.
    float area = 0;
    for (size_t i = first + 1; i + 1 < first + count; ++i) {
        const glm::vec2 a = v[i].position - v[first].position, b = v[i + 1].position - v[first].position;
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

TEST(UiDrawListFillTest, LinearFillsCutFromTheirOrigin) {
    const Rect rect{10, 20, 100, 50};
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect shown;
    };
    // Origin 0 grows from the left or the bottom and origin 1 from the right or the top. With 0.3
    // of the 100 width, origin 1 shows x from 110 - 30 = 80 to 110; with 0.25 of the 50 height, it
    // shows y from 70 - 12.5 = 57.5 to 70.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, {10, 20, 30, 50}},
        {FillMethod::Horizontal, 1, 0.3f, {80, 20, 30, 50}},
        {FillMethod::Vertical, 0, 0.25f, {10, 20, 100, 12.5f}},
        {FillMethod::Vertical, 1, 0.25f, {10, 57.5f, 100, 12.5f}},
        {FillMethod::Horizontal, 0, 1.5f, rect},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin);
        std::vector<UiVertex> v;
        UiDrawList::AppendFill(rect, c.method, c.origin, true, c.amount, v);
        ASSERT_EQ(v.size(), 4u);
        // Deliberately inverted limits, so the first vertex replaces both and the pair ends up as
        // the box around the vertices.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const UiVertex& p : v) {
            lo = glm::min(lo, p.position);
            // For the right-hand 0.3 fill, the edge at x = 80 must carry u = (80 - 10) / 100 =
            // 0.7, not 0.
            hi = glm::max(hi, p.position);
            // Picture coordinates follow the whole rectangle, so the fill cuts the sprite, not squeezes it.
            EXPECT_NEAR(p.uv.x, (p.position.x - rect.x) / rect.width, 1e-5f);
            EXPECT_NEAR(p.uv.y, (p.position.y - rect.y) / rect.height, 1e-5f);
        }
        EXPECT_NEAR(lo.x, c.shown.x, 1e-4f);
        EXPECT_NEAR(lo.y, c.shown.y, 1e-4f);
        EXPECT_NEAR(hi.x, c.shown.GetMax().x, 1e-4f);
        EXPECT_NEAR(hi.y, c.shown.GetMax().y, 1e-4f);
    }
    // Zero and negative amounts append no vertices at all, rather than a degenerate quad that
    // would still make an item.
    std::vector<UiVertex> none;
    UiDrawList::AppendFill(rect, FillMethod::Radial360, 0, true, 0, none);
    UiDrawList::AppendFill(rect, FillMethod::Horizontal, 0, true, -1, none);
    EXPECT_TRUE(none.empty());
}

TEST(UiDrawListFillTest, RadialFillSweepsItsShareOfTheSquare) {
    const Rect square{0, 0, 80, 80};
    for (int origin = 0; origin < 4; ++origin) {
        for (bool clockwise : {true, false}) {
            for (int eighths = 1; eighths <= 8; ++eighths) {
                SCOPED_TRACE(testing::Message()
                             << "origin " << origin << (clockwise ? " cw " : " ccw ") << eighths);
                std::vector<UiVertex> v;
                // A 45 degree wedge from the middle of a side is a right triangle with legs of 40,
                // area 800, which is exactly 6400 / 8. That is why the covered area grows evenly
                // here in steps of an eighth; other angles would not be proportional.
                UiDrawList::AppendFill(square, FillMethod::Radial360, origin, clockwise, eighths / 8.f, v);
                // Each eighth of a turn from the middle of a side covers an eighth of a square.
                EXPECT_NEAR(FanArea(v, 0, v.size()), 6400.f * static_cast<float>(eighths) / 8.f, 0.5f);
            }
        }
    }
    // A clockwise quarter from the bottom (y up) covers the bottom-left quarter; the other way the bottom
    // right.
    for (bool clockwise : {true, false}) {
        std::vector<UiVertex> v;
        UiDrawList::AppendFill(square, FillMethod::Radial360, 0, clockwise, 0.25f, v);
        // The fan includes the square's centre at (40, 40), so the limits allow a thousandth of a
        // pixel of rounding on either side of the middle.
        for (const UiVertex& p : v) {
            EXPECT_LE(p.position.y, 40.001f);
            if (clockwise)
                EXPECT_LE(p.position.x, 40.001f);
            else
                EXPECT_GE(p.position.x, 39.999f);
        }
    }
}

/// Two root canvases on a 960 x 540 screen (half the 1920 x 1080 reference): the one made
/// second draws first, having the lower sortingOrder.
class UiDrawListTest : public ::testing::Test {
protected:
    // The screen size is set before any layout happens: at 960 x 540 one canvas unit is half a
    // pixel, which is the factor behind the expected pixel values in the tests below. The world
    // member already exists when this body runs.
    UiDrawListTest() {
        Screen::SetSize(960, 540);
        top = &MakeCanvas("Top", 1);
        bottom = &MakeCanvas("Bottom", 0);
    }
    ~UiDrawListTest() override { Screen::Reset(); }

    // Anchors at (0, 0) and (1, 1) with no extra size stretch the rectangle over the whole canvas,
    // so a centred child lands in the middle of the screen.
    Canvas& MakeCanvas(const char* name, int order) {
        GameObject& go = world.Make(name);
        Canvas& c = go.AddComponent<Canvas>();
        c.sortingOrder = order;
        UIRect& r = go.AddComponent<UIRect>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        return c;
    }
    /// A 200 x 100 unit element centred on its parent.
    GameObject& Element(const char* name, Component& parent) {
        // Half scale around the screen centre (480, 270) turns 200 x 100 units into 100 x 50
        // pixels, from (430, 245) to (530, 295). The parent may be a canvas or another element, as
        // a Component is all that is needed.
        GameObject& go = world.Make(name, &parent.GetTransform());
        go.AddComponent<UIRect>().sizeDelta = {200, 100};
        return go;
    }
    Image& AddImage(const char* name, Component& parent, Color color) {
        Image& image = Element(name, parent).AddComponent<Image>();
        image.color = color;
        return image;
    }
    const UiDrawList& Build() {
        list.Build();
        return list;
    }
    // Keeps the items' order, which is the drawing order, so tests can identify shapes by giving
    // each its own colour. Text items are skipped.
    std::vector<Color> ShapeColours() const {
        std::vector<Color> out;
        for (const UiItem& item : list.GetItems())
            if (item.kind == UiItemKind::Shape) out.push_back(item.color);
        return out;
    }

    test::TestWorld world;
    // Non-owning pointers to components of objects made in the world above.
    Canvas* top = nullptr;
    Canvas* bottom = nullptr;
    UiDrawList list;
};

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST_F(UiDrawListTest, CanvasesInSortingOrderAndHiddenBranchesLeftOut) {
    AddImage("OnTop", *top, kRed);
    Image& under = AddImage("Under", *bottom, kGreen);
    AddImage("AboveUnder", under, kBlue);  // a child draws after (over) its parent
    Build();
    EXPECT_EQ(ShapeColours(), (std::vector<Color>{kGreen, kBlue, kRed}));

    // Laid out in screen pixels: the 200 x 100 unit image is 100 x 50 pixels in the middle.
    const UiItem& first = list.GetItems()[0];
    ASSERT_EQ(first.count, 4u);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (uint32_t i = first.first; i < first.first + first.count; ++i) {
        lo = glm::min(lo, list.GetVertices()[i].position);
        hi = glm::max(hi, list.GetVertices()[i].position);
    }
    EXPECT_EQ(lo, glm::vec2(430, 245));
    EXPECT_EQ(hi, glm::vec2(530, 295));

    // Deactivating the object takes its child out as well, so blue disappears together with green.
    under.GetGameObject().SetActive(false);
    Build();
    EXPECT_EQ(ShapeColours(), (std::vector<Color>{kRed}));
    under.GetGameObject().SetActive(true);
    // Disabling works differently by component: a disabled Canvas hides what lies under it, while
    // a disabled Image hides just its own picture and its child still draws. Blue therefore
    // remains, but neither red nor green.
    top->SetEnabled(false);
    under.SetEnabled(false);
    Build();
    EXPECT_EQ(ShapeColours(), (std::vector<Color>{kBlue}));
}

TEST_F(UiDrawListTest, GroupsFadeTheirBranchAndSpritesTintOrTexture) {
    Sprite plain;
    plain.color = {0.5f, 0.5f, 0.5f, 1};
    Sprite checker;
    checker.pattern.kind = "checker";
    Image& flat = AddImage("Flat", *bottom, {1, 0, 0, 0.8f});
    flat.sprite = &plain;
    Image& textured = AddImage("Textured", *bottom, kBlue);
    textured.sprite = &checker;
    // The group sits on the canvas object, above both images, so its alpha multiplies into each of
    // them.
    CanvasGroup& group = bottom->GetGameObject().AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    Build();
    ASSERT_EQ(list.GetItems().size(), 2u);
    // A plain sprite is only a colour: no picture, the tints multiplied.
    EXPECT_EQ(list.GetItems()[0].sprite, nullptr);
    // Image tint times sprite colour gives (0.5, 0, 0, 0.8), and the group's 0.5 then brings alpha
    // to 0.4. The group affects alpha alone; red stays at 0.5.
    EXPECT_EQ(list.GetItems()[0].color, Color(0.5f, 0, 0, 0.4f));
    EXPECT_EQ(list.GetItems()[1].sprite, &checker);
    EXPECT_EQ(list.GetItems()[1].color, Color(0, 0, 1, 0.5f));

    // A fully faded branch yields no items, instead of invisible ones that would still cost a
    // draw.
    group.alpha = 0;
    EXPECT_TRUE(Build().GetItems().empty());
}

TEST_F(UiDrawListTest, LabelsKeepTheirRunsInScreenPixels) {
    Text& label = Element("Label", *top).AddComponent<Text>();
    label.text = "<color=#FF0000>Hi</color> <b>there</b>";
    label.fontSize = 40;
    label.alignment = TextAnchor::MiddleRight;
    label.outlineColor = {0, 0, 0, 0.5f};
    Element("Empty", *top).AddComponent<Text>();
    Build();
    // Two Text components exist, but the one without text produces no item.
    ASSERT_EQ(list.GetItems().size(), 1u);
    const UiItem& item = list.GetItems()[0];
    EXPECT_EQ(item.kind, UiItemKind::Text);
    EXPECT_EQ(item.alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(item.rect, (Rect{430, 245, 100, 50}));
    EXPECT_EQ(item.outline, Color(0, 0, 0, 0.5f));
    // The markup splits the label into a red "Hi", a space in the label's own colour, and a bold
    // "there". The tags themselves are not part of any run.
    ASSERT_EQ(item.count, 3u);
    const UiTextRun* runs = &list.GetRuns()[item.first];
    EXPECT_EQ(runs[0].text, "Hi");
    EXPECT_EQ(runs[0].color, kRed);
    EXPECT_FLOAT_EQ(runs[0].pixelSize, 20);
    EXPECT_EQ(runs[1].color, label.color);
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].text, "there");
    // Laid out as drawn: one line against the right edge, in the middle of the rectangle's height.
    const float width = TextLayout::MeasureWidth("Hi ", 20) + TextLayout::MeasureWidth("there", 20, true);
    // Right alignment counts back from the rectangle's right edge at 430 + 100 = 530. The bold
    // word is measured as bold, since measuring it as regular text could put the start elsewhere.
    EXPECT_NEAR(runs[0].position.x, 530 - width, 1e-3f);
    EXPECT_NEAR(runs[2].position.x, 530 - TextLayout::MeasureWidth("there", 20, true), 1e-3f);
    // A run's y is the top of its line: the rectangle's middle is 270 and the line is 20 pixels
    // high, so its top is 270 + 10 = 280, shared by the three runs.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(runs[i].position.y, 280);
}

TEST_F(UiDrawListTest, LongLabelsWrapInsideTheirRectangle) {
    Text& label = Element("Description", *top).AddComponent<Text>();
    label.text = "the quick brown fox jumps over";
    label.fontSize = 20;
    Build();
    ASSERT_EQ(list.GetItems().size(), 1u);
    const UiItem& item = list.GetItems()[0];
    // Each wrapped line comes out as one run here, so the number of collected tops is also the
    // number of lines.
    std::vector<float> tops;
    for (uint32_t i = item.first; i < item.first + item.count; ++i) {
        const UiTextRun& run = list.GetRuns()[i];
        EXPECT_GE(run.position.x, item.rect.x);
        EXPECT_LE(run.position.x + TextLayout::MeasureWidth(run.text, run.pixelSize),
                  item.rect.GetMax().x + 0.5f)
            << run.text;
        tops.push_back(run.position.y);
    }
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(list.GetRuns()[item.first].text, "the quick brown");
    // Font size 20 is 10 pixels at half scale. The difference is positive because y points up and
    // the first line is the higher one.
    EXPECT_FLOAT_EQ(tops[0] - tops[1], 10) << "the second line one font size below";
}

TEST_F(UiDrawListTest, AnImageTurnsWithItsObjectAboutItsPivot) {
    Image& image = AddImage("Arrow", *top, kRed);
    // The element stays anchored to the canvas centre, so moving the pivot to the bottom left puts
    // that corner at (480, 270) and the picture extends right and up from it.
    image.GetComponent<UIRect>()->pivot = {0, 0};
    // Where the picture's bottom-right corner (uv 1, 0) is drawn.
    auto corner = [&] {
        // Rebuilds on each call, so it sees the rotation just set. Corners are found by picture
        // coordinate rather than by index, which keeps working when the picture is turned; (-1,
        // -1) means no such vertex was drawn.
        Build();
        for (const UiVertex& v : list.GetVertices())
            if (v.uv == glm::vec2(1, 0)) return v.position;
        return glm::vec2(-1);
    };
    // The pivot, its bottom left, sits in the middle of the screen (480, 270).
    EXPECT_EQ(corner(), glm::vec2(580, 270));
    struct Case {
        glm::vec3 euler;
        glm::vec2 at;
    };
    const Case cases[] = {
        {{0, 0, 90}, {480, 370}},   // a quarter turn anticlockwise about the pivot
        {{0, 180, 0}, {380, 270}},  // turned over: mirrored about the pivot
    };
    for (const Case& c : cases) {
        // Replaces the rotation instead of adding to it, so the cases do not build on one another.
        image.GetTransform().SetLocalRotation(Transform::EulerToQuat(c.euler));
        const glm::vec2 at = corner();
        EXPECT_NEAR(at.x, c.at.x, 1e-3f);
        EXPECT_NEAR(at.y, c.at.y, 1e-3f);
    }
}

TEST_F(UiDrawListTest, ButtonsShowWhetherTheyTakeInputAndThePointer) {
    // White, so the colour of the built item is the button's tint unchanged.
    Image& image = AddImage("Btn", *top, Color::White());
    Button& button = image.GetGameObject().AddComponent<Button>();
    const glm::vec2 over(480, 270), away(10, 10);
    struct Case {
        bool interactable;
        std::optional<glm::vec2> pointer;
        bool pressed;
        Color tint;
    };
    // The last case shows the precedence: a button that takes no input keeps the disabled tint
    // even with the pointer pressed on it.
    const Case cases[] = {
        {true, std::nullopt, false, Color::White()},    {true, away, false, Color::White()},
        {true, over, false, UiDrawList::kHoverTint},    {true, over, true, UiDrawList::kPressedTint},
        {false, over, true, UiDrawList::kDisabledTint},
    };
    for (const Case& c : cases) {
        button.interactable = c.interactable;
        // An empty optional stands for no pointer at all, which differs from a pointer elsewhere
        // on the screen. It has to be cleared explicitly because the list keeps the pointer from
        // the previous case.
        if (c.pointer)
            list.SetPointer(*c.pointer, c.pressed);
        else
            list.ClearPointer();
        Build();
        ASSERT_EQ(ShapeColours().size(), 1u);
        EXPECT_EQ(ShapeColours()[0], c.tint);
    }
}

TEST_F(UiDrawListTest, SliderShowsTrackFillAndHandle) {
    Slider& slider = Element("Volume", *top).AddComponent<Slider>();
    slider.SetValue(0.25f);
    Build();
    // The items come in drawing order: track, then fill, then handle on top. The checks below rely
    // on those positions.
    ASSERT_EQ(list.GetItems().size(), 3u);
    auto span = [&](const UiItem& item) {
        float lo = 1e9f, hi = -1e9f;
        for (uint32_t i = item.first; i < item.first + item.count; ++i) {
            lo = std::min(lo, list.GetVertices()[i].position.x);
            hi = std::max(hi, list.GetVertices()[i].position.x);
        }
        return glm::vec2(lo, hi);
    };
    EXPECT_EQ(span(list.GetItems()[0]), glm::vec2(430, 530));  // track
    EXPECT_EQ(span(list.GetItems()[1]), glm::vec2(430, 455));  // fill to a quarter
    const glm::vec2 handle = span(list.GetItems()[2]);
    // The track is 100 pixels wide from 430, so a value of 0.25 ends the fill at 430 + 25 = 455,
    // and the handle is centred on that point.
    EXPECT_NEAR((handle.x + handle.y) * 0.5f, 455.f, 1e-3f);
    // The disabled state is read from the handle's colour, the third item.
    slider.interactable = false;
    Build();
    EXPECT_EQ(list.GetItems()[2].color, UiDrawList::kDisabledTint);
}

}  // namespace
}  // namespace sky
