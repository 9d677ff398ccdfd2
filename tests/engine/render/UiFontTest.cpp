#include <gtest/gtest.h>

#include <string>

#include "engine/render/UiFont.h"
#include "engine/ui/TextLayout.h"

namespace sky {
namespace {

/// TextLayout's model is only worth as much as its match with what ImGui draws: every glyph the
/// HUD can show, at the sizes it draws, measured by ImGui's own font (baked on the CPU, no GPU).
TEST(UiFontTest, TextLayoutMeasuresAsTheDrawnFontDoes) {
    const UiFont font;
    std::string latin;
    for (int c = 0x20; c < 0x7F; ++c)
        latin += static_cast<char>(c);
    latin += "\u00e9\u00fc\u00df\u2026";
    for (const float size : {9.f, 13.f, 20.f, 26.f, 31.5f, 44.f, 64.f, 80.f}) {
        SCOPED_TRACE(size);
        for (const std::string& text : {latin, std::string("Three of my packages fell off the truck."),
                                        std::string("tab\there"), std::string("+570 cash")})
            EXPECT_NEAR(font.MeasureWidth(text, size), TextLayout::MeasureWidth(text, size), 1e-3f) << text;
    }
}

TEST(UiFontTest, TheEllipsisIsSpelledWhereTheFontKeepsIt) {
    EXPECT_EQ(UiFont::ToFontText("cut\u2026"), "cut\xC2\x85");
    EXPECT_EQ(UiFont::ToFontText("\u2026a\u2026"),
              "\xC2\x85"
              "a\xC2\x85");
    EXPECT_EQ(UiFont::ToFontText("plain"), "plain");
}

}  // namespace
}  // namespace sky
