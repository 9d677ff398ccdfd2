/*
 * Runs the layout check over a small game written to temporary folders and holds it to its exit
 * code and printed lines. The fixture sets the build order and options, each test then writes a
 * menu with chosen sizes and positions, and Check runs the tool over whatever is on disk at that
 * moment. Clashes give exit code 1, a menu that fits gives 0 and a scene that cannot be found
 * gives 2. The menu has to be written before Check is called, since the build order already names
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/LayoutCheck.h"
#include "app/Program.h"
#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// A one-scene game whose menu is laid out by the test: a title, two buttons and a pop-up that
/// opens later, on a canvas that keeps to the safe area.
class LayoutCheckTest : public ::testing::Test {
protected:
    LayoutCheckTest() {
        Log::SetConsole(false);
        test::WriteFile(content_.Path() / "build.json", R"({"scenes": ["Menu"]})");
        options_.contentDir = content_.Path();
        options_.dataDir = data_.Path();
    }

    // The arguments are pasted into the JSON as raw text, so titleSize must be a whole array such
    // as "[200, 40]", while quitY and popupWidth are bare numbers. Title, Play, Quit and Popup
    // share one centre anchor, which makes their positions directly comparable.
    void WriteMenu(const std::string& titleSize, const std::string& quitY, const std::string& popupWidth) {
        const std::string rect = R"("type": "UIRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5])";
        test::WriteFile(content_.Path() / "scenes/Menu.json",
                        R"({"objects": [{"name": "Canvas", "components": [
            {"type": "Canvas", "safeArea": true},
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
          {"name": "Title", "components": [{)" +
                            rect + R"(, "anchoredPosition": [0, 200], "sizeDelta": )" + titleSize + R"(},
            {"type": "Text", "text": "Welcome to the city", "fontSize": 40}]},
          {"name": "Play", "components": [{)" +
                            rect + R"(, "anchoredPosition": [0, 0], "sizeDelta": [300, 80]},
            {"type": "Image"}, {"type": "Button"}]},
          {"name": "Quit", "components": [{)" +
                            rect + R"(, "anchoredPosition": [0, )" + quitY +
                            R"(], "sizeDelta": [300, 80]},
            {"type": "Image"}, {"type": "Button"}]},
          {"name": "Popup", "active": false, "components": [{)" +
                            rect + R"(, "anchoredPosition": [0, 350], "sizeDelta": [)" + popupWidth +
                            R"(, 100]},
            {"type": "Text", "text": "Wide", "fontSize": 40}]}]}]})");
    }

    /// The check's exit code; what it printed in `out`.
    int Check(std::string& out) {
        testing::internal::CaptureStdout();
        const int code = LayoutCheck::Run(options_);
        out = testing::internal::GetCapturedStdout();
        return code;
    }

    test::TempDir content_, data_;
    ProgramOptions options_;
};

TEST_F(LayoutCheckTest, NamesEachClashByScreenSizeAndElementAndFailsTheRun) {
    // Play sits at y 0 and Quit at -60, both 80 high, so they overlap by 20 units. The title's box
    // of 200 by 40 is too small for its text at font size 40.
    WriteMenu("[200, 40]", "-60", "1400");
    std::string out;
    EXPECT_EQ(Check(out), 1);
    EXPECT_NE(
        out.find("Menu / as loaded / 16:9 (1920 x 1080): Canvas/Title: \"Welcome to the city\" does not fit"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("Menu / as loaded / 9:19.5 (1080 x 2340): Canvas/Play ("), std::string::npos) << out;
    EXPECT_NE(out.find("Menu / as loaded / phone (2340 x 1080): Canvas/Play ("), std::string::npos) << out;
    EXPECT_NE(out.find(") overlaps Canvas/Quit ("), std::string::npos) << out;
    // The pop-up is opened on its own: 1400 units is wider than a phone held upright.
    EXPECT_NE(out.find("Menu / Canvas/Popup shown / 9:19.5 (1080 x 2340): Canvas/Popup: "), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Menu / Canvas/Popup shown / 16:9 (1920 x 1080): Canvas/Popup:"), std::string::npos)
        << "it fits a landscape screen";
    EXPECT_NE(out.find("check-layout: 2 screens of 1 scenes at 4 sizes and as on a phone: "),
              std::string::npos)
        << out;
}

TEST_F(LayoutCheckTest, ALayoutThatFitsEveryScreenPassesAndAMissingSceneStopsTheCheck) {
    // Play and Quit are now 100 units apart and 80 high, which leaves a gap of 20.
    WriteMenu("[500, 60]", "-100", "800");
    std::string out;
    EXPECT_EQ(Check(out), 0) << out;
    // The two screens are the menu as loaded and the menu with Popup shown. Comparing the whole
    // output also proves that no clash line was printed.
    EXPECT_EQ(out, "check-layout: 2 screens of 1 scenes at 4 sizes and as on a phone: all fit\n");

    // Menu itself still fits, so the exit code changes only because Missing has no scene file.
    test::WriteFile(content_.Path() / "build.json", R"({"scenes": ["Menu", "Missing"]})");
    EXPECT_EQ(Check(out), 2);
}

}  // namespace
}  // namespace sky
