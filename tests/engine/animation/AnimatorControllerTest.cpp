/*
 * Loads animator controllers from JSON and checks both the resolved result and the error given for
 * each kind of mistake. One complete document, Enemy, is the base: the first test reads it
 * unchanged, and the second makes one copy per case with a single value altered, then expects a
 * null result and one error line. The last test skips files and builds controllers in memory,
 * where the same checks run once an animator uses them.
 */
#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>

#include "AnimationWorld.h"
#include "engine/animation/Animator.h"

namespace sky {
namespace {

using nlohmann::json;
using test::AnimationWorld;

/// An enemy-like controller touching every part of the format.
json Enemy() {
    // The tests below address this document by position, so reordering its lists breaks them.
    // States are Walk 0, Idle 1, Attack 2; transitions are Idle to Walk 0, Any State to Attack 1,
    // Attack to Idle 2, Walk to Idle 3. Some parts are chosen to be told apart from defaults: Idle
    // is the default state but not the first, Attack's events are out of time order, and the
    // Attack0 condition leaves out its mode.
    return json::parse(R"({
      "type": "AnimatorController",
      "parameters": [
        {"name": "Walk", "type": "bool"},
        {"name": "Speed", "type": "float", "default": 1.5},
        {"name": "Combo", "type": "int", "default": 2},
        {"name": "Attack0", "type": "trigger"}
      ],
      "layers": [
        {"name": "Base", "defaultState": "Idle",
         "states": [
           {"name": "Walk", "length": 1.2, "loop": true, "speedParameter": "Speed"},
           {"name": "Idle", "length": 2, "loop": true},
           {"name": "Attack", "length": 0.8,
            "events": [{"time": 0.9, "function": "OnStep"}, {"time": 0.4, "function": "OnAttack", "int": 0}]}
         ],
         "transitions": [
           {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}]},
           {"from": "Any State", "to": "Attack", "conditions": [{"parameter": "Attack0"}], "duration": 0.1},
           {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 0.9},
           {"from": "Walk", "to": "Idle",
            "conditions": [{"parameter": "Combo", "mode": "Greater", "threshold": 3}]}
         ]},
        {"name": "Hands", "weight": 0.5, "ikPass": true, "states": [{"name": "Hold"}]}
      ]
    })");
}

TEST(AnimatorControllerLoad, ReadsAndResolvesEveryPart) {
    AnimationWorld w({{"Enemy", Enemy()}});
    const AnimatorController* c = w.Load("Enemy");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Log::ErrorCount(), 0);
    ASSERT_EQ(c->parameters.size(), 4u);
    EXPECT_EQ(c->parameters[1].type, AnimatorParameterType::Float);
    EXPECT_FLOAT_EQ(c->parameters[1].defaultValue, 1.5f);
    EXPECT_EQ(c->parameters[3].type, AnimatorParameterType::Trigger);
    // Names are looked up by hash and the result is a position in the parameter list, with -1 for
    // no match.
    EXPECT_EQ(c->FindParameter(Animator::StringToHash("Combo")), 2);
    EXPECT_EQ(c->FindParameter(Animator::StringToHash("Nope")), -1);

    const AnimatorLayer& base = c->layers[0];
    EXPECT_EQ(base.defaultStateIndex, 1);
    EXPECT_EQ(c->FindState(0, Animator::StringToHash("Attack")), 2);
    EXPECT_EQ(c->FindState(1, Animator::StringToHash("Attack")), -1);
    // A layer index past the end also gives -1, the same answer as an unknown state.
    EXPECT_EQ(c->FindState(5, Animator::StringToHash("Attack")), -1);
    EXPECT_EQ(base.states[0].speedParameterIndex, 1);
    const std::vector<AnimationEvent>& events = base.states[2].events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].function, "OnAttack");  // kept in time order
    // These lists hold positions in the layer's transitions, not states. Transitions from Any
    // State are kept apart, so transition 1 is here and in none of the outgoing lists checked
    // below.
    EXPECT_EQ(base.fromAnyState, std::vector<int>{1});
    EXPECT_EQ(base.states[1].outgoing, std::vector<int>{0});
    EXPECT_EQ(base.states[2].outgoing, std::vector<int>{2});
    // The document gives this condition no mode, so this is the default being checked.
    EXPECT_EQ(base.transitions[1].conditions[0].mode, AnimatorConditionMode::If);
    EXPECT_EQ(base.transitions[3].conditions[0].parameterIndex, 2);
    EXPECT_FLOAT_EQ(base.transitions[1].duration, 0.1f);
    EXPECT_TRUE(c->layers[1].ikPass);
    EXPECT_FLOAT_EQ(c->layers[1].weight, 0.5f);

    Animator& a = w.MakeAnimator("Robot", "Enemy");
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    // Hands names no default state, so its first state plays. IsName accepts the layer name and a
    // dot before the state name as well as the bare state name.
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("Hands.Hold"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(a.GetInteger("Combo"), 2);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.5f);
}

struct BadCase {
    const char* pointer;  // JSON place to change
    json value;
    const char* place;   // expected "at <place>: "
    const char* reason;  // part of the expected reason
};

TEST(AnimatorControllerLoad, AMalformedControllerNamesTheFileAndThePlace) {
    // The reported place is usually the changed one, but not where the mistake is something
    // absent: turning off hasExitTime blames the whole transition, and adding motions blames the
    // missing motionParameter. Some changes break more than one thing. Renaming Idle to Walk also
    // leaves defaultState and several transitions pointing at nothing, yet the duplicate name must
    // be the one error reported, so the order of the loader's checks matters here.
    const std::vector<BadCase> cases = {
        {"/layers/0/transitions/2/to", "Atack", "/layers/0/transitions/2/to", "unknown state \"Atack\""},
        {"/layers/0/transitions/0/from", "Idel", "/layers/0/transitions/0/from", "unknown state \"Idel\""},
        {"/layers/0/transitions/0/conditions/0/parameter", "Walking",
         "/layers/0/transitions/0/conditions/0/parameter", "unknown parameter \"Walking\""},
        {"/layers/0/transitions/3/conditions/0/mode", "If", "/layers/0/transitions/3/conditions/0/mode",
         "If cannot compare the int parameter \"Combo\""},
        {"/layers/0/transitions/0/conditions/0/mode", "Iff", "/layers/0/transitions/0/conditions/0/mode",
         "expected a condition mode"},
        {"/layers/0/transitions/2/hasExitTime", false, "/layers/0/transitions/2",
         "needs conditions or an exit time"},
        {"/layers/0/transitions/1/duration", -1, "/layers/0/transitions/1/duration", "0 or more"},
        {"/layers/0/states/1/name", "Walk", "/layers/0/states/1/name", "duplicate state \"Walk\""},
        {"/layers/0/states/0/name", "Any State", "/layers/0/states/0/name", "reserved"},
        {"/layers/0/states/1/length", 0, "/layers/0/states/1/length", "above 0"},
        {"/layers/0/states/1/length", "long", "/layers/0/states/1/length", "expected a number"},
        {"/layers/0/states/1/loops", true, "/layers/0/states/1/loops",
         "AnimatorState has no field \"loops\""},
        {"/layers/0/states/0/speedParameter", "Walk", "/layers/0/states/0/speedParameter",
         "not a float parameter"},
        {"/layers/0/states/0/motionParameter", "Walk", "/layers/0/states/0/motionParameter",
         "not a float parameter"},
        {"/layers/0/states/0/motionParameter", "Pace", "/layers/0/states/0/motionParameter",
         "unknown parameter \"Pace\""},
        {"/layers/0/states/1/motions", json::array({{{"threshold", 1}, {"length", 1}}}),
         "/layers/0/states/1/motionParameter", "motions need a \"motionParameter\""},
        {"/layers/0/states/2/events/1/time", 1.5, "/layers/0/states/2/events/1/time", "between 0 and 1"},
        {"/layers/0/defaultState", "Sleep", "/layers/0/defaultState", "unknown state \"Sleep\""},
        {"/layers/1/name", "Base", "/layers/1/name", "duplicate layer \"Base\""},
        {"/layers/1/states", json::array(), "/layers/1/states", "at least one state"},
        {"/parameters/2/name", "Walk", "/parameters/2/name", "duplicate parameter \"Walk\""},
        {"/parameters/0/type", "boolean", "/parameters/0/type", "expected a parameter type"},
        {"/parameters/1/default", true, "/parameters/1/default", "expected a number"},
        {"/layers", json::array(), "/layers", "at least one layer"},
    };
    std::map<std::string, json> controllers;
    for (size_t i = 0; i < cases.size(); ++i) {
        json doc = Enemy();
        // Indexing with a JSON pointer replaces an existing value or adds a missing object member,
        // which is how loops, motions and motionParameter get into a document that lacks them.
        doc[json::json_pointer(cases[i].pointer)] = cases[i].value;
        controllers["Bad" + std::to_string(i)] = doc;
    }
    // All the documents go in together because the constructor is what writes the files; adding to
    // the map after this would have no effect.
    AnimationWorld w(controllers);
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "Bad" + std::to_string(i);
        SCOPED_TRACE(name + " " + cases[i].pointer);
        Log::ClearCaptured();
        EXPECT_EQ(w.Load(name), nullptr);
        ASSERT_EQ(Log::ErrorCount(), 1);
        const std::string& line = Log::Captured().back().text;
        // The prefix joins the full file path and the place, ending in a colon, so a report
        // against a parent or child of the expected place does not match.
        const std::string prefix = w.ControllerFile(name).string() + ": at " + cases[i].place + ": ";
        EXPECT_NE(line.find(prefix), std::string::npos) << line;
        EXPECT_NE(line.find(cases[i].reason), std::string::npos) << line;
        // Loading a failed controller again must return null without logging a second time.
        EXPECT_EQ(w.Load(name), nullptr);  // reported once
        EXPECT_EQ(Log::ErrorCount(), 1);
    }
}

/// A -> B on the trigger "Go", built in code.
void BuildPingPong(AnimatorController& c, const std::string& to) {
    // The target name is a parameter so that the caller can aim the transition at a state that
    // does not exist, which makes the controller invalid.
    c.parameters.push_back({"Go", AnimatorParameterType::Trigger});
    AnimatorLayer layer;
    layer.name = "Base";
    // No default state is named, so play starts in A, the first one.
    layer.states = {AnimatorState{"A"}, AnimatorState{"B"}};
    AnimatorTransition t;
    t.from = "A";
    t.to = to;
    // Without a blend the switch is complete in the frame that takes the transition, which lets
    // the test look for B after a single frame.
    t.duration = 0;
    t.conditions.push_back({"Go"});
    layer.transitions.push_back(t);
    c.layers.push_back(layer);
}

TEST(AnimatorControllerLoad, AControllerBuiltInCodeIsCheckedWhenFirstPlayed) {
    test::TestWorld world;
    AnimatorController good;
    BuildPingPong(good, "B");
    Animator& a = world.Make("A").AddComponent<Animator>();
    a.controller = &good;
    a.SetTrigger("Go");
    // No frame has run yet, so the controller must have been checked before the first update.
    EXPECT_TRUE(good.IsReady());
    world.Frames(1);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("B"));

    AnimatorController bad;
    BuildPingPong(bad, "C");
    Animator& b = world.Make("B").AddComponent<Animator>();
    b.controller = &bad;
    // Using the invalid controller over several frames shows that its failure is remembered: the
    // count below stays at one error, not one per frame or per SetTrigger.
    for (int i = 0; i < 3; ++i) {
        b.SetTrigger("Go");
        world.Frames(1);
    }
    EXPECT_FALSE(bad.IsReady());
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("at /layers/0/transitions/0/to: unknown state \"C\""));
    // An animator whose controller failed the check behaves as if it had no layers.
    EXPECT_EQ(b.GetLayerCount(), 0);
}

}  // namespace
}  // namespace sky
