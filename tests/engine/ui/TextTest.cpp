#include <gtest/gtest.h>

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
    for (const auto& [markup, shown] : plain) {
        t.text = markup;
        EXPECT_EQ(t.GetPlainText(), shown) << markup;
    }
    t.richText = false;
    t.text = "<b>x</b>";
    EXPECT_EQ(t.GetPlainText(), "<b>x</b>");
}

}  // namespace
}  // namespace sky
