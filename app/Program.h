#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sky {

class Runtime;

/// Options shared by every way of running the game.
struct ProgramOptions {
    /// Bounds of the numeric options; the command line is refused outside them, so every run ends.
    static constexpr double kMaxSeconds = 86400;        // a day
    static constexpr int64_t kMaxFrames = 100'000'000;  // more than a day at the highest frame rate
    static constexpr int kMinFps = 1;
    static constexpr int kMaxFps = 1000;
    static constexpr int kMinWindowSize = 64;
    static constexpr int kMaxWindowSize = 16384;

    /// Any 64-bit unsigned value.
    uint64_t seed = 0;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    int fps = 60;
    std::string logLevel = "info";
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    /// Window mode: play `seconds` (2 unless given) on the virtual clock, write a PNG of the
    /// window to this file and quit.
    std::filesystem::path screenshot;
    /// Window mode: print frame times and draw calls when the run ends.
    bool stats = false;
    /// Window size in screen units, and whether it starts fullscreen.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Start at this scene of the build order instead of the boot scene (build index 0).
    std::string scene;
    /// Play as on a phone: a landscape phone-shaped window (kPhoneWidth x kPhoneHeight fitted to
    /// the display unless the size is given), touch controls only, an OpenGL ES 3.0 context.
    bool phone = false;
    /// The size was given on the command line.
    bool sizeGiven = false;
    static constexpr int kPhoneWidth = 2340;
    static constexpr int kPhoneHeight = 1080;
};

/// What a command line asks the program to do, once read.
struct Invocation {
    enum class Mode { Window, Headless, Run, Demo, CheckLayout, CheckContent };
    Mode mode = Mode::Window;
    ProgramOptions options;
    /// `skyhook run`: the scenario file, where to write its report, and whether it plays in the window.
    std::filesystem::path scenario;
    std::filesystem::path report;
    bool runInWindow = false;
    /// `skyhook check-content`: the content folder to check.
    std::filesystem::path checkDir;
    /// `skyhook demo`: seconds of game time to be over in, the mission alone, and where its
    /// pictures go.
    double timeLimit = 900;
    bool demoMissionOnly = false;
    std::filesystem::path demoShots;
};

/// The skyhook program: parses the command line and runs the chosen mode.
class Program {
public:
    /// Runs the program; returns the process exit code (0 fine, 1 a failure while running,
    /// 2 a bad command line or an unusable set-up).
    static int Main(int argc, char** argv);

    /// Reads the command line into `out`. Returns the exit code when the program ends here: 0 after
    /// the help, 2 after one line on stderr naming the bad option and why; nothing when `out` is
    /// ready to run.
    static std::optional<int> Parse(int argc, const char* const* argv, Invocation& out);

    /// Headless play from the first scene of the build order (or `scene`) on the virtual clock.
    static int RunHeadless(const ProgramOptions& options);

    /// Starts the runtime's game at `options.scene`, or at the boot scene when none is named;
    /// false with `error` set when the content is wrong or no scene has that name.
    static bool StartGame(Runtime& runtime, const ProgramOptions& options, std::string& error);
};

}  // namespace sky
