#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/foundation/Log.h"
#include "engine/render/UiFont.h"
#include "engine/ui/TextLayout.h"
#include "support/TempDir.h"

namespace sky {
namespace {

/// TextLayout's model is only worth as much as its match with what ImGui draws: every glyph the
/// HUD can show, at the sizes it draws, measured by ImGui's own font (baked on the CPU, no GPU).
TEST(UiFontTest, TextLayoutMeasuresAsTheDrawnFontDoes) {
    const UiFont typeface;
    EXPECT_TRUE(typeface.HasTypeface()) << "fonts-dejavu-core is missing: " << UiFont::kTypefacePath;
    // The built-in font that stands in for a missing typeface keeps the same widths.
    const UiFont builtIn("/nonexistent/typeface.ttf");
    EXPECT_FALSE(builtIn.HasTypeface());
    std::string latin;
    for (int c = 0x20; c < 0x7F; ++c)
        latin += static_cast<char>(c);
    latin += "\u00e9\u00fc\u00df\u2026";
    for (const UiFont* font : {&typeface, &builtIn}) {
        for (const float size : {9.f, 13.f, 20.f, 26.f, 31.5f, 44.f, 64.f, 80.f}) {
            SCOPED_TRACE(size);
            for (const std::string& text : {latin, std::string("Three of my packages fell off the truck."),
                                            std::string("tab\there"), std::string("+570 cash")})
                EXPECT_NEAR(font->MeasureWidth(text, size), TextLayout::MeasureWidth(text, size), 2e-3f) << text;
        }
    }
}

TEST(UiFontTest, AMissingOrBrokenTypefaceIsOneErrorLineAndTheBuiltInFont) {
    const test::TempDir dir;
    const auto broken = dir.Path() / "broken.ttf";
    std::ofstream(broken) << "not a font at all";
    for (const std::string& path : {(dir.Path() / "absent.ttf").string(), broken.string()}) {
        SCOPED_TRACE(path);
        Log::ClearCaptured();
        const UiFont font(path);
        EXPECT_FALSE(font.HasTypeface());
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find(path), std::string::npos) << Log::Captured()[0].text;
        EXPECT_EQ(font.BakedSize(30), 26.f) << "the built-in font at twice its size";
    }
}

TEST(UiFontTest, EverySizeOnScreenIsBakedExactlyOnce) {
    UiFont font;
    if (!font.HasTypeface()) GTEST_SKIP() << "no typeface";
    // Sizes a 1280 x 720 screen and a phone held upright give the same label.
    for (const float size : {21.f, 37.5f, 71.f}) {
        SCOPED_TRACE(size);
        font.Want(size);
        EXPECT_TRUE(font.Bake());
        EXPECT_FALSE(font.Bake());
        EXPECT_FLOAT_EQ(font.BakedSize(size), std::round(font.DrawSize(size)));
        font.Want(size);
        EXPECT_FALSE(font.Bake());
    }
}

TEST(UiFontTest, TheEllipsisIsSpelledWhereTheFontKeepsIt) {
    const UiFont builtIn("/nonexistent/typeface.ttf");
    EXPECT_EQ(builtIn.ToFontText("cut\u2026"), "cut\xC2\x85");
    EXPECT_EQ(builtIn.ToFontText("\u2026a\u2026"),
              "\xC2\x85"
              "a\xC2\x85");
    EXPECT_EQ(builtIn.ToFontText("plain"), "plain");
    const UiFont typeface;
    if (typeface.HasTypeface()) {
        EXPECT_EQ(typeface.ToFontText("cut\u2026"), "cut\u2026");
    }
}

}  // namespace
}  // namespace sky
