/*
 * Runs JSON scenarios through ScenarioRunner against a tiny two-scene game and checks exit codes,
 * the written report and the text on stderr. Small components and a data asset are registered by
 * name so that scenario paths can read, write and call them. The fixture writes the game's content
 * to temporary folders, and Run saves a scenario, plays it and leaves a report that Report reads
 * back. Exit code 0 means every step held, 1 a condition that failed or timed out, and 2 a
 * scenario or report path that could not be used. Several expected values count frames, so they
 * depend on the default step of 60 frames a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/ScenarioRunner.h"
#include "engine/assets/Assets.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "support/TestWorld.h"

namespace sky {

/// A tiny counter the scenarios below drive.
class Counter : public Component {
public:
    // Grows by one each frame, which lets a scenario use it as a frame clock, and can also be
    // moved by Add or by a set step.
    int value = 0;
    // Belongs to the class, not to an object, so it outlives scenes and runs. The fixture's
    // constructor sets it back to zero for each test.
    static int total;
    // Raises both numbers, while Update raises only value. After half a second and Add(100), total
    // is exactly 100 while value is about 130.
    void Add(int n) {
        value += n;
        total += n;
    }
    void Update() override { ++value; }
};
int Counter::total = 0;

/// Counts frames in which F went down and frames in which it was held.
class KeyWatcher : public Component {
public:
    int downs = 0;
    int held = 0;
    void Update() override {
        // Adds one only in the frame where the key goes down, so a long hold still counts once.
        downs += Input::GetKeyDown(KeyCode::F) ? 1 : 0;
        // Counts the frame of the press as well as those after it, so a press of a single frame
        // adds one here too.
        held += Input::GetKey(KeyCode::F) ? 1 : 0;
    }
};
// The quoted names are what scenario paths such as "KeyWatcher.downs" are matched against, so
// renaming one breaks the scenarios below without a compile error.
SKY_REGISTER(KeyWatcher, sky::Component) { type.Field("downs", &KeyWatcher::downs).Field("held", &KeyWatcher::held); }

SKY_REGISTER(Counter, sky::Component) {
    // Field reads from an instance, Static from the class, and Op makes a method callable from a
    // call step. The argument checks further down rely on Add taking exactly one int.
    type.Field("value", &Counter::value).Static("total", &Counter::total).Op("Add", &Counter::Add);
}

/// A data asset the scenarios below read and write.
class Tally : public Asset {
public:
    bool done = false;
    int count = 0;
};
// Registered under Asset and not Component, which is why its fields are reached through
// "asset:Tally:Tally.count" rather than through an object in a scene.
SKY_REGISTER(Tally, sky::Asset) { type.Field("done", &Tally::done).Field("count", &Tally::count); }

namespace {

/// The "Second" scene: a counter under Root, objects to count and measure, an inactive tagged
/// object, an animator, a camera with a brain and a virtual camera to switch to, and a speaker.
constexpr const char* kSecondScene = R"({"objects": [
    {"name": "Root", "children": [{"name": "C", "position": [0, 1, 0], "components": [{"type": "Counter"}, {"type": "KeyWatcher"}]}]},
    {"name": "Far", "position": [3, 4, 0]},
    {"name": "Crate", "tag": "Box"},
    {"name": "Crate", "tag": "Box"},
    {"name": "Sleeper", "tag": "Hidden", "active": false},
    {"name": "Dancer", "components": [{"type": "Animator", "controller": "Dance"}]},
    {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Shot", "active": false, "components": [{"type": "VirtualCamera"}]},
    {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "Beep", "playOnAwake": true}]}
]})";

// Gives each test its own content, data and scenario folders, so files and stored values from one
// test cannot reach another.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    ScenarioRunnerTest() {
        // Log lines must stay off the console, because some tests below expect exactly one line on
        // stderr.
        Log::SetConsole(false);
        // First comes first in the build order, so a scenario without a "scene" starts there. It
        // holds one object with no components, hence no Counter is found unless a scenario asks
        // for Second.
        test::WriteFile(content_.Path() / "build.json", R"({"scenes": ["First", "Second"]})");
        test::WriteFile(content_.Path() / "scenes/First.json", R"({"objects": [{"name": "Boot"}]})");
        test::WriteFile(content_.Path() / "scenes/Second.json", kSecondScene);
        // The count of 2 differs from the field's default of 0, so reading 2 proves the value came
        // from the file.
        test::WriteFile(content_.Path() / "assets/Tally.json", R"({"type": "Tally", "count": 2})");
        test::WriteFile(content_.Path() / "assets/Beep.json",
                        R"({"type": "AudioClip", "length": 0.5, "tone": {"frequency": 440}})");
        // Idle turns to Twirl only through the Spin trigger, and the transition takes no time, so
        // a few frames are enough to see the new state. Speed and Steps have non-zero defaults so
        // that a read can be told apart from an unset value.
        test::WriteFile(content_.Path() / "assets/Dance.json", R"({"type": "AnimatorController",
            "parameters": [{"name": "Spin", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 1.5},
                           {"name": "Steps", "type": "int", "default": 3}],
            "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1, "loop": true},
                                                   {"name": "Twirl", "length": 1, "loop": true}],
                        "transitions": [{"from": "Idle", "to": "Twirl", "conditions": [{"parameter": "Spin"}], "duration": 0}]}]})");
        options_.contentDir = content_.Path();
        options_.dataDir = data_.Path();
        // A static member is not rebuilt with the fixture, so a total left by an earlier test
        // would otherwise leak into this one.
        Counter::total = 0;
    }

    // Saves the text as s.json, the name that error messages are expected to quote, and places the
    // report beside it. Relative includes are therefore looked up from dir_, where the tests put
    // their included files.
    int Run(std::string_view scenario) {
        test::WriteFile(dir_.Path() / "s.json", scenario);
        return ScenarioRunner::Run(dir_.Path() / "s.json", options_, dir_.Path() / "report.json");
    }

    /// Runs the scenario and gives what it printed on stderr.
    int RunQuoting(std::string_view scenario, std::string& said) {
        testing::internal::CaptureStderr();
        const int code = Run(scenario);
        said = testing::internal::GetCapturedStderr();
        return code;
    }

    // Reads the report of the latest Run, since each run uses the same path. EXPECT is used
    // because gtest's ASSERT macros cannot return from a function that gives back a value.
    nlohmann::json Report() const {
        nlohmann::json report;
        std::string error;
        EXPECT_TRUE(Assets::ParseFile(dir_.Path() / "report.json", report, error)) << error;
        return report;
    }

    test::TempDir content_, data_, dir_;
    ProgramOptions options_;
};

TEST_F(ScenarioRunnerTest, PassingScenarioReportsEveryStep) {
    // At 60 frames a second the wait lasts 30 frames, so value is near 30. After it is set to 0 it
    // gains one per frame, and the until step stops at the first frame that satisfies it, which is
    // why the next step can demand exactly 10. Steps that do not wait take no frame, or value
    // would have moved on between them.
    EXPECT_EQ(Run(R"({"scene": "Second", "store": {"coins": 5}, "steps": [
        {"wait": 0.5},
        {"expect": {"path": "Counter.value", "between": [29, 31]}},
        {"call": "Root/C:Counter.Add", "args": [100]},
        {"expect": {"path": "Counter.total", "is": 100}},
        {"set": "Counter.value", "value": 0},
        {"until": {"path": "Counter.value", "gte": 10}, "timeout": 1},
        {"expect": {"path": "Root/C:Counter.value", "is": 10}},
        {"expect": {"path": "store:coins", "is": 5}},
        {"call": "Root:GameObject.SetActive", "args": [false]},
        {"expect": {"path": "Root/C", "active": false}}
    ]})"),
              0);
    const nlohmann::json report = Report();
    // An assertion that ends the test here, because indexing past the end of a const JSON array is
    // undefined behaviour.
    ASSERT_EQ(report["steps"].size(), 10u);
    // Half a second at 60 frames a second is 30 frames, which ties the frame number to the game
    // time checked next.
    EXPECT_EQ(report["steps"][0]["frame"], 30);
    EXPECT_NEAR(report["steps"][0]["gameTime"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(report["steps"][9]["outcome"], "ok");
    EXPECT_EQ(report["steps"][9]["at"], "/steps/9");
    EXPECT_TRUE(report["passed"].get<bool>());
}

TEST_F(ScenarioRunnerTest, FailedExpectationOrTimeoutExitsOne) {
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [{"expect": {"path": "Counter.value", "is": 99}}]})"), 1);
    // Counter starts at 0 and only grows, so "lte" -1 cannot come true and the step ends through
    // its 0.2 second timeout.
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [{"until": {"path": "Counter.value", "lte": -1}, "timeout": 0.2}]})"), 1);
    EXPECT_EQ(Run(R"({"steps": [{"expect": {"path": "Counter.value", "is": 0}}]})"), 1);  // none in the first scene
}

TEST_F(ScenarioRunnerTest, KeyStepHoldsTheKeyForItsTime) {
    // Holding for 0.5 seconds covers 30 frames and the press without "hold" lasts one, giving 31
    // held frames and two downs. The wait gives time for the second press to end before the counts
    // are read.
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [
        {"key": "F", "hold": 0.5},
        {"key": "F"},
        {"wait": 0.2},
        {"expect": {"path": "KeyWatcher.downs", "is": 2}},
        {"expect": {"path": "KeyWatcher.held", "is": 31}}
    ]})"),
              0);
    // A key name that is not known makes the scenario itself wrong, so the exit code is 2 and not
    // the 1 of a failed expectation.
    EXPECT_EQ(Run(R"({"steps": [{"key": "NoSuchKey"}]})"), 2);
}

TEST_F(ScenarioRunnerTest, StoreStartsFreshForEveryRun) {
    // Both runs use the same data folder. The second reads null, the value of a key that is not
    // set, so the 7 written by the first must not have survived.
    EXPECT_EQ(Run(R"({"steps": [{"set": "store:coins", "value": 7}]})"), 0);
    EXPECT_EQ(Run(R"({"steps": [{"expect": {"path": "store:coins", "is": null}}]})"), 0);
}

/// Each reach of a path, and each comparison, both holding (exit 0) and not (exit 1): a path that
/// resolved to the wrong thing, or a comparison that always held, fails one of the pair.
TEST_F(ScenarioRunnerTest, PathsAndComparisonsHoldOnlyWhenTheGameAgrees) {
    struct Case {
        // Only the inside of the steps array; the loop below adds the scene and the closing
        // brackets, so a row may hold several steps separated by commas.
        const char* steps;
        int exit;
    };
    // Some numbers worked out: turning Root by 90 degrees about y carries the local point [1, 0,
    // 0] to [0, 0, -1]. Far at [3, 4, 0] is 5 from Root at the origin. In the count row, Sleeper
    // joins the active Box objects while one Crate is switched off, so the tag still counts 2 but
    // the name Crate only 1. The Spin trigger reads true right after it is set and false once the
    // 0.05 second wait, three frames, has let the transition use it up.
    const Case cases[] = {
        // Transform pose: world, local and Euler rotation, written and read back.
        {R"({"expect": {"path": "Root/C:Transform.position", "near": [0, 1, 0], "within": 1e-5}})", 0},
        {R"({"set": "Root:Transform.position", "value": [3, 0, 0]},
            {"expect": {"path": "Root/C:Transform.position", "near": [3, 1, 0], "within": 1e-5}})", 0},
        {R"({"set": "Root:Transform.position", "value": [3, 0, 0]},
            {"expect": {"path": "Root/C:Transform.position", "near": [0, 1, 0], "within": 1}})", 1},
        {R"({"set": "Root/C:Transform.localPosition", "value": [1, 0, 0]},
            {"set": "Root:Transform.rotation", "value": [0, 90, 0]},
            {"expect": {"path": "Root:Transform.rotation", "near": [0, 90, 0], "within": 1e-3}},
            {"expect": {"path": "Root/C:Transform.localPosition", "is": [1, 0, 0]}},
            {"expect": {"path": "Root/C:Transform.position", "near": [0, 0, -1], "within": 1e-5}})", 0},
        {R"({"set": "Root:Transform.rotation", "value": [0, 90, 0]},
            {"expect": {"path": "Root:Transform.rotation", "near": [0, 0, 0], "within": 1}})", 1},
        // Tag and activity; an inactive object is still found to be switched on.
        {R"({"expect": {"path": "Sleeper", "active": false}},
            {"expect": {"path": "Sleeper:GameObject.tag", "is": "Hidden"}},
            {"set": "Sleeper:GameObject.active", "value": true},
            {"expect": {"path": "Sleeper", "active": true}},
            {"set": "Sleeper:GameObject.tag", "value": "Box"},
            {"expect": {"path": "Sleeper:GameObject.tag", "is": "Box"}})", 0},
        {R"({"expect": {"path": "Sleeper", "active": true}})", 1},
        // Counts of active objects by name and by tag.
        {R"({"expect": {"path": "count:Crate", "is": 2}},
            {"expect": {"path": "count:tag:Box", "is": 2}},
            {"expect": {"path": "count:tag:Hidden", "is": 0}},
            {"set": "Sleeper:GameObject.active", "value": true},
            {"set": "Sleeper:GameObject.tag", "value": "Box"},
            {"set": "Crate:GameObject.active", "value": false},
            {"expect": {"path": "count:tag:Box", "is": 2}},
            {"expect": {"path": "count:Crate", "is": 1}})", 0},
        {R"({"expect": {"path": "count:Crate", "is": 1}})", 1},
        {R"({"expect": {"path": "count:tag:Hidden", "is": 1}})", 1},
        // Distances between objects.
        {R"({"expect": {"path": "distance:Root,Far", "near": 5, "within": 1e-5}})", 0},
        {R"({"expect": {"path": "distance:Root,Far", "near": 4, "within": 0.5}})", 1},
        {R"({"expect": {"path": "distance:Root,Nowhere", "gte": 0}})", 1},
        // A data asset's fields, read and written.
        {R"({"expect": {"path": "asset:Tally:Tally.done", "is": false}},
            {"expect": {"path": "asset:Tally:Tally.count", "is": 2}},
            {"set": "asset:Tally:Tally.done", "value": true},
            {"expect": {"path": "asset:Tally:Tally.done", "is": true}})", 0},
        {R"({"expect": {"path": "asset:Tally:Tally.count", "is": 3}})", 1},
        // Animator parameters of each type, and the state of the base layer.
        {R"({"expect": {"path": "Dancer:Animator.state", "is": "Idle"}},
            {"expect": {"path": "Dancer:Animator.param:Speed", "is": 1.5}},
            {"expect": {"path": "Dancer:Animator.param:Steps", "is": 3}},
            {"expect": {"path": "Dancer:Animator.param:Spin", "is": false}},
            {"call": "Dancer:Animator.SetTrigger", "args": ["Spin"]},
            {"expect": {"path": "Dancer:Animator.param:Spin", "is": true}},
            {"wait": 0.05},
            {"expect": {"path": "Dancer:Animator.state", "is": "Twirl"}},
            {"expect": {"path": "Dancer:Animator.param:Spin", "is": false}})", 0},
        {R"({"wait": 0.05}, {"expect": {"path": "Dancer:Animator.state", "is": "Twirl"}})", 1},
        // The camera on screen: the plain camera, then the virtual camera that goes live.
        {R"({"wait": 0.05},
            {"expect": {"path": "CameraBrain.liveCamera", "is": "Eye"}},
            {"set": "Shot:GameObject.active", "value": true},
            {"wait": 0.05},
            {"expect": {"path": "CameraBrain.liveCamera", "is": "Shot"}})", 0},
        {R"({"wait": 0.05}, {"expect": {"path": "CameraBrain.liveCamera", "is": "Shot"}})", 1},
        // Sounds played so far, by name.
        {R"({"expect": {"path": "sound:", "is": ["Beep"]}}, {"expect": {"path": "sound:", "contains": "Beep"}})", 0},
        {R"({"expect": {"path": "sound:", "contains": "Boop"}})", 1},
        // "not" turns any comparison round.
        {R"({"expect": {"path": "Counter.value", "is": 5, "not": true}},
            {"expect": {"path": "Sleeper", "active": true, "not": true}},
            {"expect": {"path": "sound:", "contains": "Boop", "not": true}},
            {"expect": {"path": "distance:Root,Far", "between": [6, 7], "not": true}})", 0},
        {R"({"expect": {"path": "Counter.value", "is": 0, "not": true}})", 1},
        {R"({"expect": {"path": "sound:", "contains": "Beep", "not": true}})", 1},
        // A path that cannot be read fails, "not" or not.
        {R"({"expect": {"path": "Nowhere:Counter.value", "is": 5, "not": true}})", 1},
    };
    // Each row is a complete run that loads Second afresh, so a row that moves, retags or switches
    // off an object does not disturb the next.
    for (const Case& c : cases) {
        std::string said;
        // The steps and the captured stderr are added to a failure, since the exit code alone
        // would not say which step of a row went wrong.
        EXPECT_EQ(RunQuoting(std::string(R"({"scene": "Second", "steps": [)") + c.steps + "]}", said), c.exit)
            << c.steps << "\n" << said;
    }
}

TEST_F(ScenarioRunnerTest, IncludesRunTheirStepsInPlaceRelativeToTheirOwnFile) {
    // The inner include says "more/add.json" and is found under shared/, next to the file that
    // names it, not under the folder of s.json.
    test::WriteFile(dir_.Path() / "shared/setup.json",
                    R"({"name": "set-up", "steps": [{"set": "Counter.value", "value": 40}, {"include": "more/add.json"}]})");
    test::WriteFile(dir_.Path() / "shared/more/add.json", R"({"steps": [{"call": "Root/C:Counter.Add", "args": [2]}]})");
    // Value goes from 40 to 42 inside the first include and to 44 after the second. The exact
    // numbers also show that no frame passes at an include, as Update would add one.
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [
        {"include": "shared/setup.json"},
        {"expect": {"path": "Counter.value", "is": 42}},
        {"include": "shared/more/add.json"},
        {"expect": {"path": "Counter.value", "is": 44}}
    ]})"),
              0);
    // The five entries are set, call, expect, call and expect: include steps are replaced by what
    // they bring and get no entry of their own.
    const nlohmann::json steps = Report()["steps"];
    ASSERT_EQ(steps.size(), 5u);
    // Entry 1 is the call reached through two includes. It names the innermost file and its place
    // there, so "at" is /steps/0 although it ran second.
    EXPECT_EQ(steps[1]["file"], (dir_.Path() / "shared/more/add.json").string());
    EXPECT_EQ(steps[1]["at"], "/steps/0");
    EXPECT_FALSE(steps[2].contains("file")) << "steps of the scenario itself name no file";
}

TEST_F(ScenarioRunnerTest, ScreenshotStepsAreSkippedHeadlessWithANote) {
    // A skipped screenshot does not fail the run: the exit code stays 0 and the wait after it is
    // still carried out.
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [{"screenshot": "shots/a.png"}, {"wait": 0.1}]})"), 0);
    const nlohmann::json steps = Report()["steps"];
    EXPECT_EQ(steps[0]["outcome"], "skipped");
    // The note has to mention the option that would make the screenshot possible, so the reader of
    // a report knows how to get one.
    EXPECT_NE(steps[0]["reason"].get<std::string>().find("--window"), std::string::npos);
    // The folder must not exist either, so skipping happens before anything is prepared on disk.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "shots"));
}

/// A wrong scenario, found before it runs or when a step cannot be done as written, exits 2 with one
/// line naming the file, the place and the reason.
TEST_F(ScenarioRunnerTest, WrongScenariosExitTwoWithOneLineNamingThePlace) {
    // The two files include each other. In b.json the include comes after a wait, so the cycle is
    // reported at /steps/1 of b.json and not at /steps/0.
    test::WriteFile(dir_.Path() / "loop/a.json", R"({"steps": [{"include": "b.json"}]})");
    test::WriteFile(dir_.Path() / "loop/b.json", R"({"steps": [{"wait": 0}, {"include": "a.json"}]})");
    // Its fault lies in its own first step, while the scenario that includes it does so in its
    // second. The message must give the place inside inner.json, /steps/0/wait.
    test::WriteFile(dir_.Path() / "bad/inner.json", R"({"steps": [{"wait": "soon"}]})");
    // Its steps are empty and valid, so the refusal can come only from the "seed" property, which
    // an included file may not carry.
    test::WriteFile(dir_.Path() / "bad/seeded.json", R"({"seed": 3, "steps": []})");
    struct Case {
        std::string scenario;
        // A part of the message, not the whole. Most rows stop after the place and the first
        // words, so the rest of the wording may change freely.
        const char* says;
    };
    // Places are written as JSON pointers, so "/steps/0/args/0" is the first argument of the first
    // step. The column in the 1e400 row counts from 1 and marks where the number begins: twenty
    // characters stand before it, giving 21. The value 10000000000 is used where an int is needed,
    // as it is above 2147483647. The row with 100,000 opening brackets must be refused by the
    // nesting limit of 64 levels instead of exhausting the stack. Rows that name the Second scene
    // need its objects, because their fault shows only once the step is tried.
    const Case cases[] = {
        // The file as a whole.
        {R"({"steps": [ {"wait": ]})", "s.json: line 1, column"},
        {R"({"steps": [{"set": "Time.timeScale", "value": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}]}",
         "s.json: values nested more than 64 levels deep"},
        {R"({"steps": [{"wait": 1e400}]})", "s.json: line 1, column 21: the number 1e400 is too large"},
        {R"([])", "s.json: at /: a scenario is a JSON object"},
        {R"({"stepz": []})", "at /stepz: unknown scenario property"},
        {R"({"name": 5, "steps": []})", "at /name: expected a text"},
        {R"({"seed": -1, "steps": []})", "at /seed:"},
        {R"({"fps": 0, "steps": []})", "at /fps:"},
        {R"({"scene": "Nowhere", "steps": []})", "at /scene: no scene named \"Nowhere\""},
        {R"({"store": {"coins": 10000000000}, "steps": []})", "at /store/coins: 10000000000 does not fit"},
        {R"({"store": {"coins": 1.5}, "steps": []})", "at /store/coins: store values are integers or texts"},
        {R"({"store": {"coins": [1]}, "steps": []})", "at /store/coins:"},
        // Steps and their properties.
        {R"({"steps": [5]})", "at /steps/0: a step is an object"},
        {R"({"steps": [{"jump": 1}]})", "at /steps/0: unknown step"},
        {R"({"steps": [{"wait": 1, "click": "Root"}]})", "at /steps/0: a step does one thing"},
        {R"({"steps": [{"wait": 1, "hold": 2}]})", "at /steps/0/hold: a wait step has no property"},
        {R"({"steps": [{"wait": -1}]})", "at /steps/0/wait: expected seconds"},
        {R"({"steps": [{"wait": 1e6}]})", "at /steps/0/wait: expected seconds: a number from 0 to 3600"},
        {R"({"steps": [{"waitReal": "1"}]})", "at /steps/0/waitReal: expected seconds"},
        {R"({"steps": [{"key": "F", "hold": 4000}]})", "at /steps/0/hold: expected seconds"},
        {R"({"steps": [{"key": 7}]})", "at /steps/0/key: expected a key name"},
        {R"({"steps": [{"until": {"path": "Counter.value", "is": 1}}]})", "at /steps/0/timeout: an until step needs"},
        {R"({"steps": [{"until": {"path": "Counter.value", "is": 1}, "timeout": 0}]})", "at /steps/0/timeout:"},
        // Operations, their arguments, and clicks.
        {R"({"steps": [{"call": "Nope.Op"}]})", "at /steps/0/call: unknown type \"Nope\""},
        {R"({"steps": [{"call": "Counter.Nope"}]})", "at /steps/0/call: Counter has no operation \"Nope\""},
        {R"({"steps": [{"call": "Counter.Add", "args": 5}]})", "at /steps/0/args: expected an array"},
        {R"({"steps": [{"call": "Counter.Add"}]})", "at /steps/0/args: this operation takes one argument"},
        {R"({"steps": [{"call": "Counter.Add", "args": [1, 2]}]})", "at /steps/0/args: this operation takes one"},
        {R"({"steps": [{"call": "Counter.Add", "args": ["ten"]}]})", "at /steps/0/args/0: expected an integer"},
        {R"({"steps": [{"call": "Counter.Add", "args": [2.5]}]})", "at /steps/0/args/0: expected an integer"},
        {R"({"steps": [{"call": "Counter.Add", "args": [10000000000]}]})", "at /steps/0/args/0: expected an integer"},
        {R"({"steps": [{"call": "Root:GameObject.SetActive", "args": [1]}]})", "at /steps/0/args/0: expected true or false"},
        {R"({"steps": [{"call": "Root:GameObject.SetActive", "args": [true, 1]}]})", "at /steps/0/args:"},
        {R"({"steps": [{"call": "Root:Component.SetEnabled", "args": []}]})", "at /steps/0/args:"},
        {R"({"steps": [{"click": "Counter.value"}]})", "at /steps/0/click: expected an object path"},
        {R"({"scene": "Second", "steps": [{"click": "Root/Missing"}]})", "at /steps/0/click: no object at path \"Root/Missing\""},
        {R"({"scene": "Second", "steps": [{"click": "Root"}]})", "at /steps/0/click: object \"Root\" has no Button"},
        {R"({"steps": [{"call": "Nowhere:Counter.Add", "args": [1]}]})", "at /steps/0/call: no object at path \"Nowhere\""},
        // Writes.
        {R"({"steps": [{"set": "Counter.value"}]})", "at /steps/0: a set step needs a \"value\""},
        {R"({"steps": [{"set": "store:coins", "value": 10000000000}]})", "at /steps/0/value: 10000000000 does not fit"},
        {R"({"steps": [{"set": "store:coins", "value": true}]})", "at /steps/0/value: store values"},
        {R"({"steps": [{"set": "Counter.value", "value": 1e39}]})", "at /steps/0/value: number too large"},
        {R"({"scene": "Second", "steps": [{"set": "Counter.value", "value": "x"}]})", "at /steps/0/value: expected an integer"},
        {R"({"scene": "Second", "steps": [{"set": "Root:Transform.position", "value": [1, 2]}]})", "at /steps/0/value: expected [x, y, z]"},
        {R"({"steps": [{"set": "CameraBrain.liveCamera", "value": "x"}]})", "at /steps/0/set: CameraBrain.liveCamera is read-only"},
        {R"({"steps": [{"set": "log:", "value": 1}]})", "at /steps/0/set: log: can only be read"},
        {R"({"steps": [{"set": "Root", "value": 1}]})", "at /steps/0/set: set needs Type.field"},
        // Conditions and paths.
        {R"({"steps": [{"expect": {"path": "Counter.value", "near": 1}}]})", "at /steps/0/expect/near: \"near\" and \"within\" go together"},
        {R"({"steps": [{"expect": {"path": "Counter.value", "is": 1, "within": 2}}]})", "at /steps/0/expect/within:"},
        {R"({"steps": [{"expect": {"path": "Counter.value", "near": "x", "within": 2}}]})", "at /steps/0/expect/near: expected a number or an array"},
        {R"({"steps": [{"expect": {"path": "Counter.value", "is": 1, "not": "yes"}}]})", "at /steps/0/expect/not: expected true or false"},
        {R"({"steps": [{"expect": {"path": "Counter.value", "is": 1, "gte": 0}}]})", "at /steps/0/expect: expected exactly one comparison"},
        {R"({"steps": [{"expect": {"path": "Counter.value", "below": 1}}]})", "at /steps/0/expect/below: unknown comparison"},
        {R"({"steps": [{"expect": {"path": 5, "is": 1}}]})", "at /steps/0/expect/path: expected a path (a text)"},
        {R"({"steps": [{"expect": {"path": "Counter.nope", "is": 1}}]})", "at /steps/0/expect/path: Counter has no field \"nope\""},
        {R"({"steps": [{"expect": {"path": "Counter.value", "between": [0, {"path": "Counter.nope"}]}}]})", "at /steps/0/expect/between/1/path:"},
        {R"({"steps": [{"expect": {"path": "Counter.value", "active": true}}]})", "at /steps/0/expect/path: \"active\" needs an object path"},
        {R"({"steps": [{"expect": {"path": "distance:Root", "gte": 0}}]})", "at /steps/0/expect/path: expected distance:A,B"},
        {R"({"steps": [{"expect": {"path": "count:", "gte": 0}}]})", "at /steps/0/expect/path: expected count:NAME"},
        {R"({"steps": [{"expect": {"path": "sound:x", "is": 0}}]})", "at /steps/0/expect/path: sound: takes nothing"},
        {R"({"steps": [{"expect": {"path": "asset:Tally:Counter.value", "is": 0}}]})", "Counter is not a data asset type"},
        {R"({"steps": [{"expect": {"path": "Root:Counter", "is": 0}}]})", "at /steps/0/expect/path: expected Type.field"},
        {R"({"steps": [{"expect": {"path": "asset:Nope:Tally.done", "is": 0}}]})", "at /steps/0/expect: no data asset named \"Nope\""},
        {R"({"scene": "Second", "steps": [{"expect": {"path": "Dancer:Animator.param:Nope", "is": 0}}]})", "at /steps/0/expect: Dance has no parameter \"Nope\""},
        {R"({"scene": "Second", "steps": [{"until": {"path": "asset:Nope:Tally.done", "is": 0}, "timeout": 1}]})", "at /steps/0/until: no data asset named"},
        // Screenshots and includes.
        {R"({"steps": [{"screenshot": "../x.png"}]})", "at /steps/0/screenshot: expected a name inside"},
        {R"({"steps": [{"screenshot": "x.jpg"}]})", "at /steps/0/screenshot: expected a file name ending in .png"},
        {R"({"steps": [{"include": "missing.json"}]})", "at /steps/0/include: cannot read"},
        {R"({"steps": [{"include": ")" + std::string(5000, 'n') + R"(.json"}]})", "at /steps/0/include: cannot read"},
        {R"({"steps": [{"include": "loop/a.json"}]})", "b.json: at /steps/1/include: include cycle: s.json -> a.json -> b.json -> a.json"},
        {R"({"steps": [{"wait": 0}, {"include": "bad/inner.json"}]})", "inner.json: at /steps/0/wait: expected seconds"},
        {R"({"steps": [{"include": "bad/seeded.json"}]})", "seeded.json: at /seed: an included file brings only steps"},
    };
    for (const Case& c : cases) {
        std::string said;
        // Some rows are thousands of characters long, so only the first 200 are shown when a check
        // fails.
        const std::string shown = c.scenario.substr(0, 200);
        EXPECT_EQ(RunQuoting(c.scenario, said), 2) << shown;
        EXPECT_NE(said.find(c.says), std::string::npos) << shown << "\nsaid: " << said.substr(0, 400);
        // Even a fault met while steps are running must give a single line, with no log output or
        // second message around it.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST_F(ScenarioRunnerTest, AReportThatCannotBeWrittenFailsTheRunBeforeItStarts) {
    // The step is valid and would succeed, so exit code 2 can come only from the report path. Run
    // is not used because it fixes that path.
    test::WriteFile(dir_.Path() / "s.json", R"({"steps": [{"set": "store:coins", "value": 1}]})");
    test::WriteFile(dir_.Path() / "plain", "a file, not a folder");
    // Two ways a path cannot be written: a parent that is a plain file and not a folder, and a
    // path that is itself an existing folder.
    for (const std::filesystem::path& report : {dir_.Path() / "plain" / "report.json", dir_.Path()}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ScenarioRunner::Run(dir_.Path() / "s.json", options_, report), 2) << report;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot write the report " + report.string()), std::string::npos) << said;
        // The missing "run" entry in the data folder is the sign that the report path was tried
        // before the game was started.
        EXPECT_FALSE(std::filesystem::exists(data_.Path() / "run")) << "nothing ran";
    }
}

}  // namespace
}  // namespace sky
