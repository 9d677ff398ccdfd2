/*
 * Drives the program's command line from lists of arguments, partly through Program::Parse alone
 * and partly through complete runs of Program::Main. Argv builds the pointer array that both entry
 * points take, and Main wraps it for tests that look at exit codes, stderr or the log. The two
 * table tests probe the limits in ProgramOptions from either side, so changing a limit can mean
 * changing both tables. The log's captured lines, level and console switch are shared by the whole
 * process, so a test that depends on one of them sets or clears it first.
 */
#include "app/Program.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

// argv as the program gets it, with the program name first.
std::vector<const char*> Argv(const std::vector<std::string>& args) {
    // The returned pointers borrow the text of args, so args must outlive the result and stay
    // unchanged while it is in use.
    std::vector<const char*> argv = {"skyhook"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // C and C++ promise a null pointer after the last argument, and code that walks argv may rely
    // on it.
    argv.push_back(nullptr);
    return argv;
}

int Main(const std::vector<std::string>& args) {
    std::vector<const char*> argv = Argv(args);
    // The closing null is not an argument, so it is left out of the count: {"--seed", "1"} gives
    // four pointers and a count of 3.
    return Program::Main(static_cast<int>(argv.size() - 1), const_cast<char**>(argv.data()));
}

TEST(ProgramTest, BadNumbersAreRefusedWithOneLineNamingTheOptionAndExitTwo) {
    using O = ProgramOptions;
    // The expected wording is built from the same constants the program uses, so these texts
    // follow a changed limit, while the literal values in the table below do not.
    const std::string seconds = fmt::format("a number from 0 to {}", O::kMaxSeconds);
    const std::string frames = fmt::format("a whole number from 0 to {}", O::kMaxFrames);
    const std::string seed = fmt::format("a whole number from 0 to {}", UINT64_MAX);
    const std::string fps = fmt::format("a whole number from {} to {}", O::kMinFps, O::kMaxFps);
    const std::string size =
        fmt::format("a whole number from {} to {}", O::kMinWindowSize, O::kMaxWindowSize);
    const std::string timeLimit = fmt::format("a number from 1 to {}", O::kMaxSeconds);
    // The refused value must be the last entry of args, because the check below quotes args.back()
    // as the value the message should repeat.
    struct Case {
        std::vector<std::string> args;
        std::string option;
        std::string expected;
    };
    // Many rows sit just past a limit: 86400.5 seconds, 100000001 frames, 1001 fps and a width of
    // 63. The seed 18446744073709551616 is 2^64, one more than a 64-bit unsigned integer holds.
    // Others are numbers in a form the option does not take, such as 1e3 for a whole number or
    // 0x10 for seconds.
    const Case cases[] = {
        {{"--headless", "--seconds", "nan"}, "--seconds", seconds},
        {{"--headless", "--seconds", "inf"}, "--seconds", seconds},
        {{"--headless", "--seconds", "1e308"}, "--seconds", seconds},
        {{"--headless", "--seconds", "86400.5"}, "--seconds", seconds},
        {{"--seconds", "-1"}, "--seconds", seconds},
        {{"--headless", "--seconds", "0x10"}, "--seconds", seconds},
        {{"--headless", "--frames", "99999999999999999999"}, "--frames", frames},
        {{"--headless", "--frames", "100000001"}, "--frames", frames},
        {{"--headless", "--frames", "-1"}, "--frames", frames},
        {{"--headless", "--frames", "1e3"}, "--frames", frames},
        {{"--seed", "-1"}, "--seed", seed},
        {{"--seed", "18446744073709551616"}, "--seed", seed},
        {{"--seed", "1.5"}, "--seed", seed},
        {{"--fps", "0"}, "--fps", fps},
        {{"--fps", "-5"}, "--fps", fps},
        {{"--fps", "1e9"}, "--fps", fps},
        {{"--fps", "1001"}, "--fps", fps},
        {{"--width", "63"}, "--width", size},
        {{"--height", "1e3"}, "--height", size},
        {{"demo", "--time-limit", "nan"}, "--time-limit", timeLimit},
        {{"demo", "--time-limit", "0"}, "--time-limit", timeLimit},
        {{"demo", "--fps", "0"}, "--fps", fps},
        {{"run", "x.json", "--seed", "-1"}, "--seed", seed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
        testing::internal::CaptureStderr();
        EXPECT_EQ(Main(c.args), 2);
        const std::string said = testing::internal::GetCapturedStderr();
        // Counting line ends catches a second message or a usage text printed after the refusal.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.option + ": expected " + c.expected + ", got '" + c.args.back() + "'"),
                  std::string::npos)
            << said;
    }
}

TEST(ProgramTest, NumbersAtTheBoundsAreRead) {
    // The check is a plain function pointer, so each row's lambda must capture nothing and can
    // look only at the Invocation it is given.
    struct Case {
        std::vector<std::string> args;
        Invocation::Mode mode;
        void (*check)(const Invocation&);
    };
    const Case cases[] = {
        {{"--headless", "--seed", "18446744073709551615", "--frames", "100000000", "--fps", "1000"},
         Invocation::Mode::Headless,
         [](const Invocation& in) {
             EXPECT_EQ(in.options.seed, UINT64_MAX);
             EXPECT_EQ(in.options.frames, ProgramOptions::kMaxFrames);
             EXPECT_EQ(in.options.fps, ProgramOptions::kMaxFps);
         }},
        {{"--headless", "--seconds", "86400", "--fps", "1", "--seed", "0"},
         Invocation::Mode::Headless,
         [](const Invocation& in) {
             EXPECT_EQ(in.options.seconds, ProgramOptions::kMaxSeconds);
             EXPECT_EQ(in.options.fps, ProgramOptions::kMinFps);
             // Giving --seconds leaves the frame count unset, whereas a bare --headless falls back
             // to 600 frames in a row below.
             EXPECT_FALSE(in.options.frames);
         }},
        {{"--headless", "--seconds", "0.5"},
         Invocation::Mode::Headless,
         [](const Invocation& in) { EXPECT_EQ(in.options.seconds, 0.5); }},
        {{"--headless"},
         Invocation::Mode::Headless,
         [](const Invocation& in) { EXPECT_EQ(in.options.frames, 600); }},
        {{"--width", "64", "--height", "16384"},
         Invocation::Mode::Window,
         [](const Invocation& in) {
             EXPECT_EQ(in.options.width, ProgramOptions::kMinWindowSize);
             EXPECT_EQ(in.options.height, ProgramOptions::kMaxWindowSize);
         }},
        // The demo keeps info lines off its timeline unless a level is asked for.
        {{"demo", "--time-limit", "86400"},
         Invocation::Mode::Demo,
         [](const Invocation& in) {
             EXPECT_EQ(in.timeLimit, ProgramOptions::kMaxSeconds);
             EXPECT_EQ(in.options.logLevel, "warning");
         }},
        {{"demo", "--log-level", "debug"},
         Invocation::Mode::Demo,
         [](const Invocation& in) { EXPECT_EQ(in.options.logLevel, "debug"); }},
        {{"--phone"},
         Invocation::Mode::Window,
         [](const Invocation& in) {
             EXPECT_TRUE(in.options.phone);
             EXPECT_FALSE(in.options.sizeGiven) << "the window fits the phone's shape to the display";
             EXPECT_EQ(in.options.width, ProgramOptions::kPhoneWidth);
             EXPECT_EQ(in.options.height, ProgramOptions::kPhoneHeight);
         }},
        {{"--phone", "--width", "800"},
         Invocation::Mode::Window,
         [](const Invocation& in) {
             // One given dimension is enough to count as a given size: the width becomes 800 and
             // the height is 720 instead of the phone's.
             EXPECT_TRUE(in.options.sizeGiven);
             EXPECT_EQ(in.options.width, 800);
             EXPECT_EQ(in.options.height, 720) << "a given size is the window's as it stands";
         }},
        {{"run", "a.json", "--report", "r.json"},
         Invocation::Mode::Run,
         [](const Invocation& in) {
             EXPECT_EQ(in.scenario, "a.json");
             EXPECT_EQ(in.report, "r.json");
             EXPECT_EQ(in.options.logLevel, "info");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
        std::vector<const char*> argv = Argv(c.args);
        Invocation in;
        // An empty result means the arguments were accepted. The mode and options are then read
        // from in, which is fresh for each row so that nothing carries over from the one before.
        EXPECT_EQ(Program::Parse(static_cast<int>(argv.size() - 1), argv.data(), in), std::nullopt);
        EXPECT_EQ(in.mode, c.mode);
        c.check(in);
    }
}

TEST(ProgramTest, PlayStartsAtTheBootSceneOrAtTheSceneNamed) {
    test::TempDir data;
    const std::string dir = data.Path().string();
    Log::SetConsole(false);
    // An empty scene stands for leaving --scene out altogether, in which case the run is expected
    // to begin at Boot.
    for (const auto& [scene, reached] : {std::pair<std::string, std::string>{"", "Boot"}, {"Game", "Game"}}) {
        SCOPED_TRACE(scene);
        // Captured lines pile up across runs in one process, so without this the second turn would
        // still find the boot line of the first.
        Log::ClearCaptured();
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir};
        if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
        EXPECT_EQ(Main(args), 0);
        // The boot scene is known by its loader's quality line, the city by its level start.
        EXPECT_EQ(Log::Contains("AutoQualitySetting:"), reached == "Boot");
        EXPECT_EQ(Log::Contains("GameManager: level started"), reached == "Game");
    }
    Log::ClearCaptured();
    // Stderr is captured only to keep the refusal out of the test output; the message itself is
    // looked up in the log.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Main({"--headless", "--frames", "1", "--data-dir", dir, "--scene", "Nowhere"}), 2);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Log::Contains("--scene: no scene named \"Nowhere\" in the build order"));
}

TEST(ProgramTest, DemoWarningsReachTheConsole) {
    // The level is global, so it is kept here and put back after the run, or later tests would
    // inherit whatever the demo left.
    const Log::Level level = Log::GetLevel();
    // Other tests switch the console off for the whole process, and with it off the warning below
    // would not reach stderr.
    Log::SetConsole(true);
    test::TempDir data;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Too short to win: the demo plays a second and says it failed.
    const int exitCode = Main({"demo", "--time-limit", "1", "--data-dir", data.Path().string()});
    // Logged once Main has returned, this shows that the demo leaves warnings still going to the
    // console.
    Log::Warning("after the demo");
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string timeline = testing::internal::GetCapturedStdout();
    Log::SetLevel(level);

    EXPECT_EQ(exitCode, 1);
    // The timeline goes to stdout and log lines to stderr, which is why the two streams are
    // captured and searched separately.
    EXPECT_NE(timeline.find(": boot, cash 0"), std::string::npos) << timeline;
    EXPECT_NE(said.find("after the demo"), std::string::npos) << said;
    EXPECT_EQ(said.find("[info]"), std::string::npos) << said;
}

}  // namespace
}  // namespace sky
