/*
 * Checks how Text turns its markup into styled runs and how Layout picks a glyph size. Each test
 * builds its own world, puts one Text on an object, sets its fields and reads GetPlainText,
 * GetRuns or Layout straight away, so a changed field has to count on the next call. The last test
 * works through activation instead: sizes set while the object is inactive are replaced once it
 * wakes.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Log.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(TextTest, RichTextIsKeptAndSplitIntoStyledRuns) {
    test::TestWorld world;
    Text& t = world.Make("Log").AddComponent<Text>();
    t.color = Color::White();
    t.text = "<color=#FF0000>Failed</color> to <b>load <i>ad</i></b> <size=30>now</size>";
    EXPECT_EQ(t.text, "<color=#FF0000>Failed</color> to <b>load <i>ad</i></b> <size=30>now</size>");
    EXPECT_EQ(t.GetPlainText(), "Failed to load ad now");
    const std::vector<TextRun> runs = t.GetRuns();
    // The single space between </b> and <size=30> is a run of its own, index 4, because its style
    // differs from both neighbours.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "Failed");
    EXPECT_EQ(runs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[1].text, " to ");
    EXPECT_EQ(runs[1].color, Color::White());
    EXPECT_TRUE(runs[2].bold && !runs[2].italic);
    EXPECT_TRUE(runs[3].bold && runs[3].italic);
    EXPECT_EQ(runs[3].text, "ad");
    EXPECT_EQ(runs[5].fontSize, 30);
    EXPECT_EQ(runs[4].fontSize, t.fontSize);

    // Unknown, malformed and unmatched tags are text.
    const std::pair<const char*, const char*> plain[] = {
        {"<u>under</u>", "<u>under</u>"},
        {"a</b>", "a</b>"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<size=-3>x</size>", "<size=-3>x</size>"},
        {"3 < 4 > 2", "3 < 4 > 2"},
        {"<b>open", "open"},
        {"<color=yellow>Y</color>", "Y"},
    };
    // An opening tag that is never closed still styles to the end and is not shown; a closing tag
    // with nothing open stays as typed.
    for (const auto& [markup, shown] : plain) {
        t.text = markup;
        EXPECT_EQ(t.GetPlainText(), shown) << markup;
    }
    t.richText = false;
    t.text = "<b>x</b>";
    EXPECT_EQ(t.GetPlainText(), "<b>x</b>");
}

TEST(TextTest, PrefixAndSuffixFrameTheShownTextOnly) {
    test::TestWorld world;
    Text& t = world.Make("Cash").AddComponent<Text>();
    t.text = "570";
    t.prefix = "+";
    t.suffix = " <b>cash</b>";
    EXPECT_EQ(t.text, "570");
    EXPECT_EQ(t.GetPlainText(), "+570 cash");
    // Prefix, text and the suffix's leading space share one style and merge into "+570 "; the bold
    // "cash" is the second run.
    ASSERT_EQ(t.GetRuns().size(), 2u);
    EXPECT_TRUE(t.GetRuns()[1].bold);
}

TEST(TextTest, BestFitShrinksByWholeSizesUntilTheTextFits) {
    test::TestWorld world;
    Text& t = world.Make("Offer").AddComponent<Text>();
    t.text = "Take down ten of his guards";
    t.fontSize = 26;
    // Two lines' height at size 16; at 17 the 27 glyphs still take two lines, 34 units tall.
    const Rect box{0, 0, 140, 32};
    EXPECT_FALSE(t.Layout(box, 1).fits) << "no best fit without a smallest size";
    t.minFontSize = 10;
    const TextLayoutResult fitted = t.Layout(box, 1);
    EXPECT_TRUE(fitted.fits);
    EXPECT_EQ(fitted.lineCount, 2);
    // Two lines at 16 take 32 units, exactly the box height, so an exact match counts as fitting.
    EXPECT_FLOAT_EQ(fitted.pieces.front().size, 16) << "the largest size that fits";
    t.minFontSize = 20;
    // At 20 two lines already need 40 units, more than the box's 32.
    EXPECT_FALSE(t.Layout(box, 1).fits) << "stops at the smallest size allowed";

    // Inline sizes shrink in step with the label's.
    t.text = "ab <size=52>cd</size>";
    t.minFontSize = 13;
    const TextLayoutResult mixed = t.Layout({0, 0, 1000, 30}, 1);
    ASSERT_EQ(mixed.pieces.size(), 2u);
    // The inline 52 is twice the label's 26 and stays so: at 15 it is 30, the box height, while 16
    // would need 32.
    EXPECT_FLOAT_EQ(mixed.pieces[0].size, 15);
    EXPECT_FLOAT_EQ(mixed.pieces[1].size, 30);
}

TEST(TextTest, SizesThatCannotBeDrawnAreReplacedWithALogLine) {
    test::TestWorld world;
    GameObject& go = world.Make("Label");
    go.SetActive(false);
    Text& t = go.AddComponent<Text>();
    t.fontSize = 0;
    t.minFontSize = 30;
    go.SetActive(true);
    EXPECT_EQ(t.fontSize, 14);
    EXPECT_EQ(t.minFontSize, 0);
    EXPECT_TRUE(Log::Contains("Label"));
}

}  // namespace
}  // namespace sky
