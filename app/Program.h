#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sky {

/// Options shared by every way of running the game.
struct ProgramOptions {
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
};

/// The skyhook program: parses the command line and runs the chosen mode.
class Program {
public:
    /// Runs the program; returns the process exit code (0 fine, 1 a failure while running,
    /// 2 a bad command line or an unusable set-up).
    static int Main(int argc, char** argv);

    /// Headless play from the first scene of the build order on the virtual clock.
    static int RunHeadless(const ProgramOptions& options);
};

}  // namespace sky
