/*
 * Plays the demo with pictures switched on and checks the PNG files it leaves. The fixture first
 * probes for an OpenGL context, then points SDL at its offscreen driver and puts the environment
 * back afterwards. One test plays the same seed without and with pictures and compares the two
 * timelines, then opens each expected picture; the other gives a folder that cannot be created and
 * expects the demo to stop before playing.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/Demo.h"
#include "engine/core/Screen.h"
#include "engine/foundation/Log.h"
#include "engine/platform/Window.h"
#include "support/GlRequirement.h"
#include "support/TempDir.h"

namespace sky {
namespace {

/// Distinct colours of a PNG at 4 bits a channel, or nothing when it cannot be read.
std::optional<size_t> Colours(const std::filesystem::path& file, int& width) {
    int height = 0, channels = 0;
    // The final 3 makes stb_image deliver three bytes a pixel whatever the file holds, which the
    // loop's stride relies on. unique_ptr does not call its deleter on null, so a failed load
    // needs no special care.
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(file.c_str(), &width, &height, &channels, 3), stbi_image_free);
    if (!data) return std::nullopt;
    std::set<int> colours;
    // Packs the top four bits of red, green and blue into one number, so near-equal shades count
    // once. A pixel of 255, 128, 16 becomes 15, 8, 1 and is stored as 0xF81.
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height) * 3; i += 3)
        colours.insert((data.get()[i] >> 4) << 8 | (data.get()[i + 1] >> 4) << 4 | data.get()[i + 2] >> 4);
    return colours.size();
}

std::string Play(const ProgramOptions& options, const DemoSettings& settings, int& exitCode) {
    testing::internal::CaptureStdout();
    exitCode = Demo::Run(options, settings);
    return testing::internal::GetCapturedStdout();
}

/// Pictures through SDL's offscreen driver; skipped where no OpenGL context can be made at all.
class DemoShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings probe;
        probe.allowOffscreen = true;
        probe.hidden = true;
        std::string error;
        // Saved before anything can end SetUp early, because TearDown runs after a skip too and
        // would otherwise unset a driver chosen by the environment.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = driver;
        if (!Window::Open(probe, error)) SKY_GL_UNAVAILABLE(error);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::SetConsole(false);
    }
    void TearDown() override {
        savedDriver_ ? setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
        Screen::Reset();
    }

private:
    // Empty when the variable was not set at all; TearDown then removes it instead of leaving it
    // with an empty value.
    std::optional<std::string> savedDriver_;
};

TEST_F(DemoShotsTest, EachStepOfTheTimelineLeavesAPictureAndTheTimelineStaysAsItIsHeadless) {
    test::TempDir out;
    ProgramOptions options;
    options.seed = 4;
    options.width = 320;
    options.height = 180;
    // A short stretch: the boot bar, the menu, Play and the loading bar, then out of time.
    DemoSettings settings;
    // Play is cut off by this limit, so the exit code is compared with that of the headless run
    // and not with 0.
    settings.timeLimit = 20;
    int headlessExit = 0, shotsExit = 0;
    const std::string headless = Play(options, settings, headlessExit);
    // The folder does not exist yet; the run has to create it.
    settings.shots = out.Path() / "shots";
    const std::string pictured = Play(options, settings, shotsExit);

    EXPECT_EQ(shotsExit, headlessExit);
    EXPECT_EQ(pictured, headless) << "pictures change nothing in the play";
    const char* const expected[] = {"001-seed-4-boot-cash-0.png",
                                    "002-boot-bar-half-full-calling-the-hero.png",
                                    "003-the-boot-bar-is-full-the-menu.png",
                                    "004-menu-the-coin-counter-shows-0.png",
                                    "005-play.png",
                                    "006-loading-bar-half-full-the-city-comes.png"};
    for (const char* name : expected) {
        int width = 0;
        const std::optional<size_t> colours = Colours(settings.shots / name, width);
        // Must be an ASSERT: the optional is dereferenced just below.
        ASSERT_TRUE(colours) << name << " was not written; the timeline:\n" << pictured;
        EXPECT_EQ(width, 320) << name;
        EXPECT_GT(*colours, 8u) << name << " is blank";
    }
    // Counting the folder's entries catches extra pictures, which looking up the expected names
    // would miss.
    size_t pictures = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(settings.shots))
        ++pictures;
    EXPECT_EQ(pictures, std::size(expected)) << "one picture per step:\n" << pictured;
}

TEST_F(DemoShotsTest, AFolderThePicturesCannotGoInStopsTheDemoWithOneLineBeforeItPlays) {
    test::TempDir out;
    test::WriteFile(out.Path() / "taken", "a file, not a folder");
    ProgramOptions options;
    options.width = 320;
    options.height = 180;
    DemoSettings settings;
    // "taken" is a regular file, so no folder can be made beneath it.
    settings.shots = out.Path() / "taken" / "shots";
    testing::internal::CaptureStderr();
    int exitCode = 0;
    const std::string timeline = Play(options, settings, exitCode);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, 2);
    EXPECT_EQ(timeline, "") << "nothing played";
    // One newline means one line of explanation, which must also name the folder.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(settings.shots.string()), std::string::npos) << said;
}

}  // namespace
}  // namespace sky
