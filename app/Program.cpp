/*
 * Turns the command line into one of the program's modes and runs it. Parse declares the options,
 * binds them to the fields of an Invocation and settles the mode once the whole line has been
 * read. Main then sets the log level and hands the Invocation's parts to the runner of that mode.
 * Headless play is carried out here: StartGame brings a Runtime to the first or the named scene,
 * and RunHeadless plays the requested span and logs a summary. A bad command line or a failed
 * headless start ends with exit code 2.
 */
#include "app/Program.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "app/ContentCheck.h"
#include "app/Demo.h"
#include "app/LayoutCheck.h"
#include "app/ScenarioRunner.h"
#include "app/WindowMode.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {

using Limits = ProgramOptions;

// A decimal number from `lo` to `hi`, read from the whole text. CLI11's own checks let "nan"
// through and wrap "-1" or 99999999999999999999 into an unsigned or 64-bit range.
template <class T>
CLI::Validator Within(T lo, T hi) {
    // Built once and captured by value, since the validator outlives this call. With bounds 1 and
    // 10 the text "12" gives: expected a whole number from 1 to 10, got '12'.
    const std::string expected =
        fmt::format("{} from {} to {}", std::is_integral_v<T> ? "a whole number" : "a number", lo, hi);
    // CLI11 takes an empty string from the check as success and other text as the error; the
    // second argument describes the range in the help.
    return CLI::Validator(
        [lo, hi, expected](std::string& text) -> std::string {
            T value{};
            const char* end = text.data() + text.size();
            // from_chars skips no spaces and takes no sign for an unsigned type, so "-1" fails at
            // once. "12x" stops before the end of the text, and a number too large for the type
            // comes back as an error instead of wrapping.
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            bool ok = error == std::errc() && stop == end && value >= lo && value <= hi;
            if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(value);
            return ok ? std::string() : fmt::format("expected {}, got '{}'", expected, text);
        },
        fmt::format("{} to {}", lo, hi));
}

// Binds the options to the fields of `o` by reference, so `o` must live until parsing is over. An
// option that is not given leaves its field at the default.
void AddCommonOptions(CLI::App& app, ProgramOptions& o) {
    app.add_option("--seed", o.seed, "Seed of the run's random generator")
        ->check(Within<uint64_t>(0, UINT64_MAX));
    app.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: $XDG_DATA_HOME/skyhook)");
    app.add_option("--content-dir", o.contentDir, "Folder of scenes, templates and data assets");
    app.add_option("--fps", o.fps, "Frames per second of the virtual clock")
        ->check(Within(Limits::kMinFps, Limits::kMaxFps));
    app.add_option("--log-level", o.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
}

// Carries over what the Runtime needs; the log level is applied in Main.
RuntimeOptions ToRuntimeOptions(const ProgramOptions& o) {
    RuntimeOptions r;
    r.seed = o.seed;
    r.dataDir = o.dataDir;
    r.contentDir = o.contentDir;
    r.fps = o.fps;
    return r;
}

}  // namespace

// Returns 2 when the game cannot start and 0 otherwise, even when errors were logged during play:
// their number appears in the summary line.
int Program::RunHeadless(const ProgramOptions& options) {
    Runtime runtime(ToRuntimeOptions(options));
    std::string error;
    if (!StartGame(runtime, options, error)) {
        Log::Error("skyhook: {}", error);
        return 2;
    }
    // Started after StartGame, so the reported milliseconds leave out the start and cover play and
    // quitting.
    const auto start = std::chrono::steady_clock::now();
    // The parser admits frames or seconds but not both, and supplies frames when neither is given.
    if (options.frames) runtime.RunFrames(*options.frames);
    if (options.seconds) runtime.RunGameSeconds(*options.seconds);
    runtime.Quit();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info("skyhook: {} frames, {:.2f} s of game time in {:.0f} ms ({} errors)", Time::FrameCount(),
              Time::GameTime(), ms, Log::ErrorCount());
    return 0;
}

bool Program::StartGame(Runtime& runtime, const ProgramOptions& options, std::string& error) {
    SceneManager& scenes = runtime.GetSceneManager();
    // Without a scene name the game starts at index 0 of the build order.
    if (options.scene.empty()) return scenes.StartUp(0, error);
    // The name can be looked up only once the build order has been read; a negative index means it
    // is not in there.
    if (!scenes.ReadBuildOrder(error)) return false;
    const int index = scenes.BuildIndexOf(options.scene);
    if (index < 0)
        return error = fmt::format("--scene: no scene named \"{}\" in the build order", options.scene), false;
    return scenes.StartUp(index, error);
}

// An empty result means `out` is filled in and the program goes on; a value is the exit code to
// end with at once, after help or a bad command line.
std::optional<int> Program::Parse(int argc, const char* const* argv, Invocation& out) {
    CLI::App app("Skyhook: a super-powered hero in an open city", "skyhook");
    ProgramOptions& options = out.options;
    AddCommonOptions(app, options);
    auto* headless =
        app.add_flag("--headless", options.headless, "Play without a window, on the virtual clock");
    auto* frames = app.add_option("--frames", options.frames, "Headless: frames to play")
                       ->check(Within<int64_t>(0, Limits::kMaxFrames));
    auto* seconds = app.add_option("--seconds", options.seconds,
                                   "Seconds to play (of game time headless, of real time in a window)")
                        ->check(Within(0.0, Limits::kMaxSeconds));
    // Both set the length of a headless run, so giving the two together is an error.
    frames->excludes(seconds);
    app.add_option("--screenshot", options.screenshot,
                   "Window: play --seconds (default 2) on the virtual clock, write a PNG of the window, quit")
        ->excludes(headless);
    app.add_flag("--stats", options.stats,
                 "Window: measure frame time (no vsync) and draw calls; print them at the end");
    app.add_option("--width", options.width, "Window width")
        ->check(Within(Limits::kMinWindowSize, Limits::kMaxWindowSize));
    app.add_option("--height", options.height, "Window height")
        ->check(Within(Limits::kMinWindowSize, Limits::kMaxWindowSize));
    app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen (F11 switches)");
    app.add_flag("--phone", options.phone,
                 "Play as on a phone: a 2340 x 1080 window fitted to the display, touch controls only "
                 "(the mouse is a finger), OpenGL ES 3.0")
        ->excludes(headless);
    app.add_option("--scene", options.scene, "Start at this scene of the build order instead of the boot scene");

    app.fallthrough();  // common options may follow a subcommand
    CLI::App* run = app.add_subcommand("run", "Run a scenario file headless and report on it");
    run->add_option("scenario", out.scenario, "Scenario file (JSON)")->required();
    run->add_option("--report", out.report, "Where to write the JSON report");
    run->add_flag("--window", out.runInWindow, "Run it in the window (offscreen without a display); screenshot steps write PNGs");
    CLI::App* demo = app.add_subcommand(
        "demo", "Play a whole session headless (boot, menu, a mission, home, quit) and print its timeline");
    demo->add_option("--time-limit", out.timeLimit, "Seconds of game time to be over in")
        ->check(Within(1.0, Limits::kMaxSeconds));
    demo->add_flag("--mission-only", out.demoMissionOnly,
                   "Only the Game scene's first missions, up to a won kill mission");
    demo->add_option("--shots", out.demoShots,
                     "Write a PNG of the screen at each step into this folder (offscreen window)");

    CLI::App* checkLayout = app.add_subcommand(
        "check-layout",
        "Show every screen of every scene at four screen shapes and as on a phone and check that all fits");

    CLI::App* check = app.add_subcommand("check-content", "Load every scene, template and data asset without playing; "
                                                          "print every problem (exit 2 when there is one)");
    // Bound by reference, so it must stay in scope until parse has run. It is merged with
    // --content-dir afterwards, when both are known.
    std::filesystem::path checkDir;
    check->add_option("dir", checkDir, "Content folder (default: --content-dir or the built-in one)");

    // CallForHelp is itself a kind of ParseError, so it has to be caught first; otherwise a
    // request for help would be printed as an error and end with 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "skyhook: %s (see skyhook --help)\n", e.what());
        return 2;
    }

    // Asks whether the options appeared, not what they hold, so a size equal to the default still
    // counts as given.
    options.sizeGiven = app.count("--width") > 0 || app.count("--height") > 0;
    // One given dimension is enough to drop the phone's size: with --phone --width 800 the height
    // stays at its ordinary default.
    if (options.phone && !options.sizeGiven) {
        options.width = ProgramOptions::kPhoneWidth;
        options.height = ProgramOptions::kPhoneHeight;
    }
    // Subcommands are tested before --headless, so "skyhook --headless run" with a scenario file
    // still runs the scenario.
    if (run->parsed()) {
        out.mode = Invocation::Mode::Run;
    } else if (demo->parsed()) {
        out.mode = Invocation::Mode::Demo;
        // The timeline on stdout is the demo's output: info lines would bury it, but warnings and
        // errors still reach stderr.
        if (app.count("--log-level") == 0) options.logLevel = "warning";
    } else if (checkLayout->parsed()) {
        out.mode = Invocation::Mode::CheckLayout;
    } else if (check->parsed()) {
        out.mode = Invocation::Mode::CheckContent;
        // A folder named after the subcommand wins over --content-dir.
        out.checkDir = checkDir.empty() ? options.contentDir : checkDir;
    } else if (options.headless) {
        out.mode = Invocation::Mode::Headless;
        // Tests whether a value is present, so --frames 0 stays 0. The default of 600 frames is 10
        // seconds of game time at 60 frames per second.
        if (!options.frames && !options.seconds) options.frames = 600;
    } else {
        out.mode = Invocation::Mode::Window;
    }
    return std::nullopt;
}

int Program::Main(int argc, char** argv) {
    Invocation invocation;
    if (const std::optional<int> exitCode = Parse(argc, argv, invocation)) return *exitCode;
    Log::Level level = Log::Level::Info;
    // The level changes only when the name parses. This comes before the switch so that the chosen
    // mode logs at the requested level from its start.
    if (Log::ParseLevel(invocation.options.logLevel, level)) Log::SetLevel(level);

    // Has no default case, so a compiler can warn when a new mode is not handled. Window leaves
    // the switch and reaches the call below it.
    switch (invocation.mode) {
        case Invocation::Mode::Run:
            return ScenarioRunner::Run(invocation.scenario, invocation.options, invocation.report, invocation.runInWindow);
        case Invocation::Mode::Demo:
            return Demo::Run(invocation.options, {invocation.timeLimit, invocation.demoMissionOnly,
                                                  invocation.demoShots});
        case Invocation::Mode::CheckLayout:
            return LayoutCheck::Run(invocation.options);
        case Invocation::Mode::CheckContent:
            return ContentCheck::Run(invocation.checkDir);
        case Invocation::Mode::Headless:
            return RunHeadless(invocation.options);
        case Invocation::Mode::Window:
            break;
    }
    return WindowMode::Run(invocation.options);
}

}  // namespace sky
