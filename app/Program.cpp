#include "app/Program.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>

#include "app/ContentCheck.h"
#include "app/Demo.h"
#include "app/ScenarioRunner.h"
#include "app/WindowMode.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {

void AddCommonOptions(CLI::App& app, ProgramOptions& o) {
    app.add_option("--seed", o.seed, "Seed of the run's random generator");
    app.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: $XDG_DATA_HOME/skyhook)");
    app.add_option("--content-dir", o.contentDir, "Folder of scenes, templates and data assets");
    app.add_option("--fps", o.fps, "Frames per second of the virtual clock")->check(CLI::Range(1, 1000));
    app.add_option("--log-level", o.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
}

RuntimeOptions ToRuntimeOptions(const ProgramOptions& o) {
    RuntimeOptions r;
    r.seed = o.seed;
    r.dataDir = o.dataDir;
    r.contentDir = o.contentDir;
    r.fps = o.fps;
    return r;
}

}  // namespace

int Program::RunHeadless(const ProgramOptions& options) {
    Runtime runtime(ToRuntimeOptions(options));
    std::string error;
    if (!runtime.GetSceneManager().StartUp(0, error)) {
        Log::Error("skyhook: {}", error);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    if (options.frames) runtime.RunFrames(*options.frames);
    if (options.seconds) runtime.RunGameSeconds(*options.seconds);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info("skyhook: {} frames, {:.2f} s of game time in {:.0f} ms ({} errors)", Time::FrameCount(),
              Time::GameTime(), ms, Log::ErrorCount());
    return 0;
}

int Program::Main(int argc, char** argv) {
    CLI::App app("Skyhook: a super-powered hero in an open city", "skyhook");
    ProgramOptions options;
    AddCommonOptions(app, options);
    auto* headless = app.add_flag("--headless", options.headless, "Play without a window, on the virtual clock");
    auto* frames = app.add_option("--frames", options.frames, "Headless: frames to play")->check(CLI::NonNegativeNumber);
    auto* seconds = app.add_option("--seconds", options.seconds, "Seconds to play (of game time headless, of real time in a window)")->check(CLI::NonNegativeNumber);
    frames->excludes(seconds);
    app.add_option("--screenshot", options.screenshot,
                   "Window: play --seconds (default 2) on the virtual clock, write a PNG of the window, quit")
        ->excludes(headless);
    app.add_flag("--stats", options.stats, "Window: measure frame time (no vsync) and draw calls; print them at the end");
    app.add_option("--width", options.width, "Window width")->check(CLI::Range(64, 16384));
    app.add_option("--height", options.height, "Window height")->check(CLI::Range(64, 16384));
    app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen (F11 switches)");

    app.fallthrough();  // common options may follow a subcommand
    CLI::App* run = app.add_subcommand("run", "Run a scenario file headless and report on it");
    std::filesystem::path scenario, report;
    run->add_option("scenario", scenario, "Scenario file (JSON)")->required();
    run->add_option("--report", report, "Where to write the JSON report");
    CLI::App* demo = app.add_subcommand("demo", "Play a mission end to end headless and print its timeline");
    double timeLimit = 900;
    demo->add_option("--time-limit", timeLimit, "Seconds of game time to win the mission in")
        ->check(CLI::PositiveNumber);

    CLI::App* check = app.add_subcommand("check-content", "Load every scene, template and data asset without playing; "
                                                          "print every problem (exit 2 when there is one)");
    std::filesystem::path checkDir;
    check->add_option("dir", checkDir, "Content folder (default: --content-dir or the built-in one)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "skyhook: %s\nRun 'skyhook --help' for the options.\n", e.what());
        return 2;
    }

    Log::Level level = Log::Level::Info;
    if (Log::ParseLevel(options.logLevel, level)) Log::SetLevel(level);

    if (run->parsed()) return ScenarioRunner::Run(scenario, options, report);
    if (demo->parsed()) return Demo::Run(options, timeLimit);
    if (check->parsed()) return ContentCheck::Run(checkDir.empty() ? options.contentDir : checkDir);
    if (options.headless) {
        if (!options.frames && !options.seconds) options.frames = 600;
        return RunHeadless(options);
    }
    return WindowMode::Run(options);
}

}  // namespace sky
