/*
 * Plays a scenario on a real Runtime and turns it into a JSON report and an exit code. Run first
 * checks what needs no game (the scenario, the report path, the window), then builds the runtime,
 * fills the store, loads a scene and hands the steps one by one to Play. Play answers each step
 * with an Outcome, a place and a reason, advancing frames only for steps that wait or hold a key.
 * A failed step is counted and the run goes on, while a scenario error ends it. The runtime is
 * gone before the report is written.
 */
#include "app/ScenarioRunner.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "app/ScenarioCondition.h"
#include "app/ScenarioPath.h"
#include "app/ScenarioReader.h"
#include "app/WindowMode.h"
#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

/// A step that cannot finish (time scale 0, say) fails instead of hanging the run.
constexpr int64_t kMaxFramesPerStep = 2'000'000;

// Failed counts against the run but lets the next step start; ScenarioError stops the run; Skipped
// does neither, so a run with skipped steps can still pass.
enum class Outcome { Ok, Failed, Skipped, ScenarioError };

// The switch has no default so that compilers can warn when a new Outcome lacks a name here. These
// words go into the report's "outcome".
const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Ok: return "ok";
        case Outcome::Failed: return "failed";
        case Outcome::Skipped: return "skipped";
        case Outcome::ScenarioError: return "error";
    }
    return "?";
}

/// Makes sure the report can be written before anything runs; false with the reason.
bool CanWrite(const fs::path& file, std::string& why) {
    std::error_code ec;
    // A bare file name has an empty parent path, so there is no folder to create.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    if (ec) return why = ec.message(), false;
    if (fs::is_directory(file, ec)) return why = "it is a folder", false;
    // Append mode creates a missing file but keeps the contents of an existing report, which is
    // truncated only when Run writes the new one.
    std::ofstream out(file, std::ios::app);
    if (!out) return why = std::strerror(errno), false;
    return true;
}

/// Performs the steps of a scenario on a running game.
class Play {
public:
    // A null `render` means headless. `fps` only sizes the frame limit of a step, and screenshot
    // names are resolved against `pictures`.
    Play(Runtime& rt, RenderSystem* render, int fps, fs::path pictures)
        : rt_(rt), render_(render), fps_(fps), pictures_(std::move(pictures)) {}

    /// Runs one step; `at` gets the place inside it that is wrong for a scenario error.
    Outcome Step(const ScenarioStep& step, std::string& at, std::string& why) {
        const json& s = step.json;
        const std::string& kind = step.kind;
        if (kind == "wait" || kind == "waitReal") {
            // The kind is also the key of its value: {"wait": 2} is read through s["wait"].
            const double seconds = s[kind].get<double>();
            const bool real = kind == "waitReal";
            // The end is fixed before the first frame. The 1e-6 below absorbs rounding: if the
            // frames of a 1 s wait add up to 0.9999999, the wait ends there instead of taking one
            // frame more.
            const double end = (real ? Time::RealTime() : Time::GameTime()) + seconds;
            return Frames(seconds, why, [&] { return (real ? Time::RealTime() : Time::GameTime()) + 1e-6 >= end; });
        }
        if (kind == "call")
            return Act(ScenarioPath::Call(s["call"].get<std::string>(), s.value("args", json::array()), at, why));
        if (kind == "set") return Act(ScenarioPath::Set(s["set"].get<std::string>(), s["value"], at, why));
        if (kind == "click") {
            at = "/click";
            return Act(ScenarioPath::Click(s["click"].get<std::string>(), why));
        }
        if (kind == "key") {
            const std::string& key = s["key"].get_ref<const std::string&>();
            const double hold = s.value("hold", 0.0);
            at = "/key";
            if (!ScenarioPath::PressKey(key, true, why)) return Outcome::ScenarioError;
            // The end is taken before the frame below, so that frame counts towards the hold.
            const double end = Time::RealTime() + hold;
            // This frame runs whatever the hold is: with a hold of 0, Frames would return at once
            // and the key would go down and up with no frame between.
            rt_.Frame();
            const Outcome held = Frames(hold, why, [&] { return Time::RealTime() + 1e-6 >= end; });
            // Released even when Frames failed, because the run goes on after a failure and later
            // steps would otherwise start with the key down.
            ScenarioPath::PressKey(key, false, why);
            return held;
        }
        if (kind == "expect") {
            // Tells a condition that is merely false (Failed, the run goes on) from one that
            // cannot be judged (ScenarioError, the run stops).
            bool wrong = false;
            at = "/expect";
            if (ScenarioCondition::Holds(s["expect"], why, wrong)) return Outcome::Ok;
            return wrong ? Outcome::ScenarioError : Outcome::Failed;
        }
        if (kind == "until") return Until(s, at, why);
        if (kind == "screenshot") {
            at = "/screenshot";
            return Screenshot(s["screenshot"].get<std::string>(), why);
        }
        return Outcome::Ok;
    }

private:
    // A call, set or click that cannot be done is an error in the scenario, not a missed
    // expectation.
    static Outcome Act(bool done) { return done ? Outcome::Ok : Outcome::ScenarioError; }

    /// Advances frames until `done`; fails when the game quits or the step never ends.
    template <class Done>
    Outcome Frames(double seconds, std::string& why, Done&& done) {
        // Twice the frames the seconds should need, but never under kMaxFramesPerStep: 3600 s at
        // 60 fps gives 432,000, so 2,000,000 applies; at 600 fps it gives 4,320,000, which takes
        // over.
        const int64_t limit = std::max<int64_t>(kMaxFramesPerStep, 2 * std::llround(seconds * fps_));
        // `done` is asked before each frame and before the quit check, so a condition that already
        // holds costs no frame and passes even if the game has asked to quit.
        for (int64_t frames = 0; !done(); ++frames) {
            if (rt_.IsQuitRequested()) return why = "the game quit", Outcome::Failed;
            if (frames >= limit) return why = "the step did not finish (is time stopped?)", Outcome::Failed;
            rt_.Frame();
        }
        return Outcome::Ok;
    }

    // The timeout runs on game time. If that stands still the deadline never comes, and the frame
    // limit in Frames ends the step instead.
    Outcome Until(const json& s, std::string& at, std::string& why) {
        const double timeout = s["timeout"].get<double>();
        const double end = Time::GameTime() + timeout;
        const json& cond = s["until"];
        at = "/until";
        bool holds = false, wrong = false;
        std::string last;
        // The condition is tested before the deadline, so one that comes true on the very last
        // frame still passes. `last` carries the reason from the latest test into the timeout
        // message.
        const Outcome ran = Frames(timeout, why, [&] {
            holds = ScenarioCondition::Holds(cond, last, wrong);
            return holds || wrong || Time::GameTime() >= end;
        });
        // Must come first: Frames returns Ok for a wrong condition too, since that also ends its
        // loop. After the next line only the timeout is left.
        if (wrong) return why = last, Outcome::ScenarioError;
        if (ran != Outcome::Ok || holds) return ran;
        why = fmt::format("timed out after {} s: {}", timeout, last);
        return Outcome::Failed;
    }

    /// Draws the current picture again and keeps it: what the player sees now, without a frame
    /// passing, so the run goes on exactly as it would headless.
    Outcome Screenshot(const std::string& name, std::string& why) {
        // Skipped rather than Failed, so the same scenario can pass with and without a window.
        if (!render_) return why = "skipped headless (run with --window for pictures)", Outcome::Skipped;
        const fs::path file = pictures_ / name;
        std::error_code ec;
        if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
        // The request has to precede Render, whose picture is the one WriteCapture then takes.
        render_->RequestCapture();
        render_->Render();
        std::string error;
        if (!WindowMode::WriteCapture(*render_, file, error))
            return why = fmt::format("cannot write {}: {}", file.string(), error), Outcome::ScenarioError;
        why = "wrote " + file.string();
        return Outcome::Ok;
    }

    // Play owns neither the runtime nor the renderer, so it must not outlive them; Run keeps it in
    // the same block as the runtime.
    Runtime& rt_;
    RenderSystem* render_;
    int fps_;
    fs::path pictures_;
};

}  // namespace

// A return before the steps begin gives 2 and writes no report contents. Once steps have run, a
// scenario error is recorded in the report as well before 2 is returned.
int ScenarioRunner::Run(const fs::path& file, const ProgramOptions& options, const fs::path& reportPath,
                        bool window) {
    Scenario scenario;
    std::string error;
    if (!ScenarioReader::Read(file, scenario, error)) {
        std::fprintf(stderr, "skyhook run: %s\n", error.c_str());
        return 2;
    }
    if (!reportPath.empty() && !CanWrite(reportPath, error)) {
        std::fprintf(stderr, "skyhook run: cannot write the report %s: %s\n", reportPath.string().c_str(),
                     error.c_str());
        return 2;
    }
    // Declared outside the runtime's block so that the window outlives the renderer drawing into
    // it.
    std::unique_ptr<Window> screen;
    if (window && !(screen = WindowMode::OpenWindow(options, true))) return 2;

    // A fresh store for every run: a folder of our own under the data folder (or a temporary one).
    const fs::path base = options.dataDir.empty()
                              ? fs::temp_directory_path() / fmt::format("skyhook-scenario-{}", ::getpid())
                              : options.dataDir;
    // Only this subfolder is emptied; whatever else lies in a data folder given by the user stays.
    // The process id above keeps simultaneous runs in separate temporary folders.
    const fs::path dataDir = base / "run";
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);

    RuntimeOptions ro;
    // Seed and fps from the scenario win over the options: with 30 in the file and 60 in the
    // options, the game runs at 30.
    ro.seed = scenario.seed.value_or(options.seed);
    ro.fps = scenario.fps.value_or(options.fps);
    ro.dataDir = dataDir;
    ro.contentDir = options.contentDir;
    // With --phone the game plays as on a phone (its touch controls), in the window on OpenGL ES.
    ro.handheld = options.phone;
    json report = {{"name", scenario.name}, {"file", file.string()}, {"steps", json::array()}};
    int failures = 0;
    std::string scenarioError;
    {
        Runtime rt(ro);
        RenderSystem* render = nullptr;
        if (screen && !(render = WindowMode::AddRenderer(rt, *screen))) return 2;
        // Done before the scene loads, so the scene already finds these values. A key "coins" is
        // written through the path "store:coins", just as a set step would.
        for (auto it = scenario.store.begin(); it != scenario.store.end(); ++it) {
            std::string at;
            ScenarioPath::Set("store:" + it.key(), *it, at, error);
        }
        SceneManager& sm = rt.GetSceneManager();
        int index = 0;
        // The build order must be read before a scene name can be looked up in it. Without a name,
        // index 0 loads its first scene.
        if (!sm.ReadBuildOrder(error)) {
            std::fprintf(stderr, "skyhook run: %s\n", error.c_str());
            return 2;
        }
        if (scenario.scene) {
            index = sm.BuildIndexOf(*scenario.scene);
            if (index < 0) {
                std::fprintf(stderr, "skyhook run: %s: at /scene: no scene named \"%s\" in the build order\n",
                             file.string().c_str(), scenario.scene->c_str());
                return 2;
            }
        }
        if (!sm.LoadNow(index, error)) {
            std::fprintf(stderr, "skyhook run: %s\n", error.c_str());
            return 2;
        }

        // Pictures land beside the report; with no report the folder is empty and names are
        // relative to the working directory.
        Play play(rt, render, ro.fps, reportPath.empty() ? fs::path() : reportPath.parent_path());
        for (size_t i = 0; i < scenario.steps.size() && scenarioError.empty(); ++i) {
            const ScenarioStep& step = scenario.steps[i];
            std::string at, why;
            const Outcome outcome = play.Step(step, at, why);
            // Frame and times are read after the step, so they tell when it ended, not when it
            // began.
            json entry = {{"index", i},
                          {"at", step.at},
                          {"step", step.json},
                          {"frame", Time::FrameCount()},
                          {"gameTime", Time::GameTime()},
                          {"realTime", Time::RealTime()},
                          {"outcome", OutcomeName(outcome)},
                          {"reason", why}};
            // Steps from an include name their own file, because `at` is a place in that file
            // while `index` counts through the whole merged list.
            if (step.file != file) entry["file"] = step.file.string();
            report["steps"].push_back(std::move(entry));
            if (outcome == Outcome::Failed) {
                ++failures;
                const std::string from = step.file != file ? fmt::format("{} {}, ", step.file.string(), step.at) : "";
                std::fprintf(stderr, "FAIL %s: step %zu (%s%s): %s\n", scenario.name.c_str(), i, from.c_str(),
                             step.kind.c_str(), why.c_str());
            }
            // The step's place and the place inside it are joined: "/steps/3" and "/click" are
            // reported as "/steps/3/click".
            if (outcome == Outcome::ScenarioError) scenarioError = ScenarioReader::Where(step, at) + ": " + why;
        }
        // The run ends as the application does: quit hooks run (the session's end is reported).
        rt.Quit();
        // Read after Quit so that errors logged by the quit hooks are included. The number is only
        // reported and does not change "passed".
        report["errors"] = Log::ErrorCount();
    }
    if (!scenarioError.empty()) {
        report["error"] = scenarioError;
        std::fprintf(stderr, "skyhook run: %s\n", scenarioError.c_str());
    }
    report["passed"] = failures == 0 && scenarioError.empty();
    // Only the temporary folder is removed, and only now that the runtime using it is destroyed; a
    // given data folder keeps its "run" subfolder.
    if (options.dataDir.empty()) fs::remove_all(base, ec);
    if (!reportPath.empty()) {
        std::ofstream out(reportPath);
        // Log lines may hold any bytes: bad UTF-8 is replaced rather than failing the dump.
        out << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
        // Flushing here brings out a write error, such as a full disk, while it can still change
        // the exit code.
        if (!out.flush()) {
            std::fprintf(stderr, "skyhook run: cannot write the report %s: %s\n", reportPath.string().c_str(),
                         std::strerror(errno));
            return 2;
        }
    }
    if (!scenarioError.empty()) return 2;
    std::printf("%s %s (%zu steps)\n", failures == 0 ? "PASS" : "FAIL", scenario.name.c_str(),
                scenario.steps.size());
    return failures == 0 ? 0 : 1;
}

}  // namespace sky
