#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <memory>
#include <string>

#include "engine/core/LoadContext.h"
#include "engine/render/Pixmap.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(PixmapTest, PatternsAreSampledFromTheBottomLeft) {
    Pattern checker;
    checker.kind = "checker";
    checker.color2 = kBlue;
    checker.cells = 2;
    const Pixmap p = Pixmap::FromPattern(kRed, checker, 4, 4);
    EXPECT_EQ(p.GetPixel(0, 0), kRed);
    EXPECT_EQ(p.GetPixel(3, 0), kBlue);
    EXPECT_EQ(p.GetPixel(0, 3), kBlue);
    EXPECT_EQ(p.GetPixel(3, 3), kRed);

    Pattern gradient;
    gradient.kind = "gradient";
    gradient.color2 = Color::Clear();
    const Pixmap g = Pixmap::FromPattern(Color::White(), gradient, 1, 8);
    // Opaque at the bottom, fading towards the top.
    EXPECT_GT(g.GetPixel(0, 0).a, 0.9f);
    EXPECT_LT(g.GetPixel(0, 7).a, 0.1f);
    // Outside the picture: nothing, not a crash.
    EXPECT_EQ(g.GetPixel(-1, 0), Color::Clear());
    EXPECT_EQ(g.GetPixel(0, 8), Color::Clear());
}

TEST(PixmapTest, ArrowsAreRimmedShapesOnNothingPointingUpOrDown) {
    Pattern up;
    up.kind = "arrowUp";
    up.color2 = kBlue;
    Pattern down = up;
    down.kind = "arrowDown";
    LoadContext ctx("pattern");
    up.Validate(ctx);
    EXPECT_TRUE(ctx.Ok()) << ctx.Error();
    struct Case {
        glm::vec2 uv;
        Color shows;
    };
    const Case cases[] = {
        {{0.5f, 0.8f}, kRed},            // the head
        {{0.5f, 0.3f}, kRed},            // the shaft
        {{0.5f, 0.02f}, kBlue},          // the rim at the shaft's end
        {{0.5f, 0.97f}, kBlue},          // the rim at the tip
        {{0.05f, 0.52f}, kBlue},         // the rim at a barb
        {{0.1f, 0.3f}, Color::Clear()},  // beside the shaft
        {{0.9f, 0.9f}, Color::Clear()},  // beside the tip
    };
    for (const Case& c : cases) {
        EXPECT_EQ(up.Sample(kRed, c.uv), c.shows) << c.uv.x << ", " << c.uv.y;
        EXPECT_EQ(down.Sample(kRed, {c.uv.x, 1 - c.uv.y}), c.shows)
            << "turned over: " << c.uv.x << ", " << c.uv.y;
    }
}

TEST(PixmapTest, BadgesShowAPlayTriangleAndAPadlockOnTheirBackground) {
    struct Case {
        const char* kind;
        glm::vec2 uv;
        bool shape;
    };
    const Case cases[] = {
        {"play", {0.45f, 0.5f}, true},      // inside the triangle
        {"play", {0.72f, 0.5f}, true},      // near its tip
        {"play", {0.72f, 0.7f}, false},     // beside the tip
        {"play", {0.2f, 0.5f}, false},      // before its flat side
        {"padlock", {0.5f, 0.3f}, true},    // the body
        {"padlock", {0.5f, 0.82f}, true},   // the top of the shackle
        {"padlock", {0.5f, 0.65f}, false},  // inside the shackle
        {"padlock", {0.1f, 0.3f}, false},   // beside the body
    };
    for (const Case& c : cases) {
        Pattern badge;
        badge.kind = c.kind;
        badge.color2 = kBlue;
        LoadContext ctx("badge");
        badge.Validate(ctx);
        EXPECT_TRUE(ctx.Ok()) << ctx.Error();
        EXPECT_EQ(badge.Sample(kRed, c.uv), c.shape ? kRed : kBlue)
            << c.kind << " " << c.uv.x << ", " << c.uv.y;
    }
}

TEST(PixmapTest, PngHoldsTheTopRowFirstAndIsOpaque) {
    Pixmap p(3, 2);
    p.SetPixel(0, 0, kRed);             // bottom left
    p.SetPixel(2, 1, {0, 1, 0, 0.5f});  // top right, half transparent
    test::TempDir dir;
    const auto file = dir.Path() / "shot.png";
    std::string error;
    ASSERT_TRUE(p.WritePng(file, error)) << error;

    int w = 0, h = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(file.c_str(), &w, &h, &channels, 4),
                                                         stbi_image_free);
    ASSERT_TRUE(data) << stbi_failure_reason();
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    auto at = [&](int x, int row) { return data.get() + (row * w + x) * 4; };
    // File rows run from the top: the bottom-left pixel is in the second row.
    EXPECT_EQ(at(0, 1)[0], 255);
    EXPECT_EQ(at(0, 1)[2], 0);
    EXPECT_EQ(at(2, 0)[1], 255);
    EXPECT_EQ(at(2, 0)[3], 255);
    EXPECT_EQ(at(1, 0)[0], 0);
}

TEST(PixmapTest, UnwritablePlaceFailsWithAReason) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(Pixmap(2, 2).WritePng(dir.Path() / "no" / "such" / "folder" / "shot.png", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(Pixmap().WritePng(dir.Path() / "empty.png", error));
}

}  // namespace
}  // namespace sky
