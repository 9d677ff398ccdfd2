#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

namespace sky {
namespace {

/// Font size 13: every glyph advances exactly 7 units.
constexpr float kSize = 13;
constexpr float kGlyph = 7;

std::vector<TextRun> Plain(const std::string& text, int size = 13) {
    TextRun run;
    run.text = text;
    run.fontSize = size;
    return {run};
}

/// The laid-out text line by line (pieces that share a bottom are one line).
std::vector<std::string> Lines(const TextLayoutResult& r) {
    std::vector<std::string> lines;
    float bottom = 1e30f;
    for (const TextPiece& p : r.pieces) {
        if (lines.empty() || p.top - p.size != bottom) lines.emplace_back();
        bottom = p.top - p.size;
        lines.back() += p.text;
    }
    return lines;
}

TEST(TextLayoutTest, MeasuresGlyphsAsTheDrawnFontAdvancesThem) {
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth("Hello", kSize), 5 * kGlyph);
    // One glyph per code point, whatever its bytes; tabs are four, carriage returns nothing.
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth("caf\u00e9\u2026", kSize), 5 * kGlyph);
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth("a\tb\r", kSize), 6 * kGlyph);
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth("ab", 26), 4 * kGlyph);
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth("ab", 26, true), 4 * kGlyph + TextLayout::BoldShift(26));
    EXPECT_FLOAT_EQ(TextLayout::MeasureWidth("", kSize, true), 0);
}

TEST(TextLayoutTest, WrapsAtSpacesInsideItsRectangle) {
    struct Case {
        const char* text;
        float glyphsWide;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 13, {"one two three"}},
        {"one two three", 12, {"one two", "three"}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 6, {"one", "two", "three"}},
        // A word wider than the line breaks between letters.
        {"abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        // Breaks in the text stay; the spaces where a line wraps go, leading ones stay.
        {"top\n\nbottom line", 8, {"top", "bottom", "line"}},
        {"  indented text", 10, {"  indented", "text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.glyphsWide << " glyphs");
        const Rect rect{0, 0, c.glyphsWide * kGlyph, 500};
        const TextLayoutResult r =
            TextLayout::Lay(Plain(c.text), rect, 1, TextAnchor::UpperLeft, TextOverflow::Wrap);
        EXPECT_EQ(Lines(r), c.lines);
        EXPECT_TRUE(r.fits);
        EXPECT_LE(r.bounds.width, rect.width + 1e-3f);
    }
    // The empty line between the two paragraphs still takes a line's height.
    const TextLayoutResult r = TextLayout::Lay(Plain("top\n\nbottom"), {0, 0, 100, 500}, 1,
                                               TextAnchor::UpperLeft, TextOverflow::Wrap);
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_FLOAT_EQ(r.bounds.height, 3 * kSize);
}

TEST(TextLayoutTest, TooTallOrTooWideTextIsReportedAndEllipsisCutsLinesShort) {
    const Rect rect{0, 0, 10 * kGlyph, 2 * kSize};
    const std::string text = "a rather long sentence for the box";
    const TextLayoutResult wrapped =
        TextLayout::Lay(Plain(text), rect, 1, TextAnchor::UpperLeft, TextOverflow::Wrap);
    EXPECT_GT(wrapped.lineCount, 2);
    EXPECT_FALSE(wrapped.fits) << "three lines do not fit two lines' height";

    const TextLayoutResult over =
        TextLayout::Lay(Plain(text), rect, 1, TextAnchor::UpperLeft, TextOverflow::Overflow);
    EXPECT_EQ(Lines(over), std::vector<std::string>{text});
    EXPECT_FALSE(over.fits);
    EXPECT_FALSE(over.truncated);

    const TextLayoutResult cut =
        TextLayout::Lay(Plain(text), rect, 1, TextAnchor::UpperLeft, TextOverflow::Ellipsis);
    EXPECT_EQ(Lines(cut), std::vector<std::string>{"a rather \u2026"});
    EXPECT_TRUE(cut.fits);
    EXPECT_TRUE(cut.truncated);
    const TextLayoutResult whole =
        TextLayout::Lay(Plain("short"), rect, 1, TextAnchor::UpperLeft, TextOverflow::Ellipsis);
    EXPECT_FALSE(whole.truncated);
}

TEST(TextLayoutTest, AlignmentPlacesEveryLineInTheRectangle) {
    // Two lines, "abcd" and "ab", in a 10 x 6 glyph box at (100, 200), y up.
    const Rect rect{100, 200, 10 * kGlyph, 6 * kSize};
    struct Case {
        TextAnchor anchor;
        float firstX, secondX, top;
    };
    const float right = rect.GetMax().x, middle = rect.x + rect.width / 2, top = rect.GetMax().y;
    const Case cases[] = {
        {TextAnchor::UpperLeft, rect.x, rect.x, top},
        {TextAnchor::MiddleCenter, middle - 2 * kGlyph, middle - kGlyph, top - 2 * kSize},
        {TextAnchor::LowerRight, right - 4 * kGlyph, right - 2 * kGlyph, rect.y + 2 * kSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const TextLayoutResult r = TextLayout::Lay(Plain("abcd\nab"), rect, 1, c.anchor, TextOverflow::Wrap);
        ASSERT_EQ(r.pieces.size(), 2u);
        EXPECT_FLOAT_EQ(r.pieces[0].x, c.firstX);
        EXPECT_FLOAT_EQ(r.pieces[1].x, c.secondX);
        EXPECT_FLOAT_EQ(r.pieces[0].top, c.top);
        EXPECT_FLOAT_EQ(r.pieces[1].top, c.top - kSize);
    }
}

TEST(TextLayoutTest, RunsKeepTheirStylesAcrossWrapsAndShareEachLinesBottom) {
    std::vector<TextRun> runs(3);
    runs[0].text = "Win ";
    runs[0].fontSize = 13;
    runs[1].text = "big";
    runs[1].fontSize = 26;
    runs[1].bold = true;
    runs[2].text = " today now";
    runs[2].fontSize = 13;
    // At two units per size unit "Win big today" is 56 + 84 + 4 (bold shift) + 84 wide: " now" wraps.
    const TextLayoutResult r =
        TextLayout::Lay(runs, {0, 0, 230, 200}, 2, TextAnchor::UpperLeft, TextOverflow::Wrap);
    ASSERT_EQ(Lines(r), (std::vector<std::string>{"Win big today", "now"}));
    ASSERT_EQ(r.pieces.size(), 4u);
    EXPECT_EQ(r.pieces[1].run, 1u);
    EXPECT_FLOAT_EQ(r.pieces[1].size, 52);  // two units per size unit
    EXPECT_FLOAT_EQ(r.pieces[1].width, 3 * 28 + TextLayout::BoldShift(52));
    EXPECT_FLOAT_EQ(r.pieces[2].x, r.pieces[1].x + r.pieces[1].width);
    // The first line is as tall as its biggest piece; the small pieces sit on its bottom.
    EXPECT_FLOAT_EQ(r.pieces[0].top - r.pieces[0].size, r.pieces[1].top - r.pieces[1].size);
    EXPECT_FLOAT_EQ(r.pieces[3].top, 200 - 52);
    EXPECT_EQ(r.pieces[3].run, 2u);
}

}  // namespace
}  // namespace sky
