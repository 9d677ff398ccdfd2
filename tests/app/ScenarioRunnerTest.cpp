#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"
#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/core/Register.h"
#include "support/TestWorld.h"

namespace sky {

/// A tiny counter the scenarios below drive.
class Counter : public Component {
public:
    int value = 0;
    static int total;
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
        downs += Input::GetKeyDown(KeyCode::F) ? 1 : 0;
        held += Input::GetKey(KeyCode::F) ? 1 : 0;
    }
};
SKY_REGISTER(KeyWatcher, sky::Component) { type.Field("downs", &KeyWatcher::downs).Field("held", &KeyWatcher::held); }

SKY_REGISTER(Counter, sky::Component) {
    type.Field("value", &Counter::value).Static("total", &Counter::total).Op("Add", &Counter::Add);
}

namespace {

class ScenarioRunnerTest : public ::testing::Test {
protected:
    ScenarioRunnerTest() {
        Log::SetConsole(false);
        test::WriteFile(content_.Path() / "build.json", R"({"scenes": ["First", "Second"]})");
        test::WriteFile(content_.Path() / "scenes/First.json", R"({"objects": [{"name": "Boot"}]})");
        test::WriteFile(content_.Path() / "scenes/Second.json",
                        R"({"objects": [{"name": "Root", "children": [{"name": "C", "components": [{"type": "Counter"}, {"type": "KeyWatcher"}]}]}]})");
        options_.contentDir = content_.Path();
        options_.dataDir = data_.Path();
        Counter::total = 0;
    }

    int Run(std::string_view scenario) {
        test::WriteFile(dir_.Path() / "s.json", scenario);
        return ScenarioRunner::Run(dir_.Path() / "s.json", options_, dir_.Path() / "report.json");
    }

    test::TempDir content_, data_, dir_;
    ProgramOptions options_;
};

TEST_F(ScenarioRunnerTest, PassingScenarioReportsEveryStep) {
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
    nlohmann::json report;
    std::string error;
    ASSERT_TRUE(Assets::ParseFile(dir_.Path() / "report.json", report, error)) << error;
    ASSERT_EQ(report["steps"].size(), 10u);
    EXPECT_EQ(report["steps"][0]["frame"], 30);
    EXPECT_NEAR(report["steps"][0]["gameTime"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(report["steps"][9]["outcome"], "ok");
    EXPECT_TRUE(report["passed"].get<bool>());
}

TEST_F(ScenarioRunnerTest, FailedExpectationOrTimeoutExitsOne) {
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [{"expect": {"path": "Counter.value", "is": 99}}]})"), 1);
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [{"until": {"path": "Counter.value", "lte": -1}, "timeout": 0.2}]})"), 1);
    EXPECT_EQ(Run(R"({"steps": [{"expect": {"path": "Counter.value", "is": 0}}]})"), 1);  // none in the first scene
}

TEST_F(ScenarioRunnerTest, KeyStepHoldsTheKeyForItsTime) {
    EXPECT_EQ(Run(R"({"scene": "Second", "steps": [
        {"key": "F", "hold": 0.5},
        {"key": "F"},
        {"wait": 0.2},
        {"expect": {"path": "KeyWatcher.downs", "is": 2}},
        {"expect": {"path": "KeyWatcher.held", "is": 31}}
    ]})"),
              0);
    EXPECT_EQ(Run(R"({"steps": [{"key": "NoSuchKey"}]})"), 2);
}

TEST_F(ScenarioRunnerTest, StoreStartsFreshForEveryRun) {
    EXPECT_EQ(Run(R"({"steps": [{"set": "store:coins", "value": 7}]})"), 0);
    EXPECT_EQ(Run(R"({"steps": [{"expect": {"path": "store:coins", "is": null}}]})"), 0);
}

TEST_F(ScenarioRunnerTest, MalformedScenariosExitTwo) {
    const char* cases[] = {
        R"({"steps": [{"jump": 1}]})",
        R"({"steps": [{"wait": -1}]})",
        R"({"steps": [{"call": "Nope.Op"}]})",
        R"({"steps": [{"call": "Counter.Nope"}]})",
        R"({"steps": [{"expect": {"path": "Counter.nope", "is": 1}}]})",
        R"({"steps": [{"expect": {"path": "Counter.value", "near": 1}}]})",
        R"({"steps": [{"until": {"path": "Counter.value", "is": 1}}]})",
        R"({"scene": "Nowhere", "steps": []})",
        R"({"steps": [ {"wait": ]})",
        R"({"stepz": []})",
    };
    for (const char* c : cases) EXPECT_EQ(Run(c), 2) << c;
}

}  // namespace
}  // namespace sky
