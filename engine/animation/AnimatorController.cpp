/*
 * Turns animation state machines between JSON and plain structs, then checks them and resolves the
 * names inside them to indexes. The codecs and field records move the data in and out, and Prepare
 * afterwards walks it once and stops at the first fault. The order of that walk matters:
 * parameters are hashed before states and conditions look them up, and a layer's states before its
 * default state and transitions. Resolved values are vector positions, so a controller whose lists
 * change needs Prepare again before those positions can be used.
 */
#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "engine/animation/Animator.h"
#include "engine/core/Register.h"

namespace sky {
namespace {

// Indexed by the enum's value, so the order has to follow AnimatorParameterType: Bool 0, Float 1,
// Int 2, Trigger 3. Reading and writing share this table, so a reordering changes both.
constexpr std::array<std::string_view, 4> kTypeNames = {"bool", "float", "int", "trigger"};
// In the order of AnimatorConditionMode, by the same rule: "Greater" sits at index 2 because
// Greater has the value 2.
constexpr std::array<std::string_view, 6> kModeNames = {"If",   "IfNot",  "Greater",
                                                        "Less", "Equals", "NotEqual"};

// Finds the enum value by the position of its name: "int" matches kTypeNames at i = 2, which casts
// to Int. The match is exact, including case. `out` stays untouched when nothing matches.
template <class E, size_t N>
bool ReadNamed(const nlohmann::json& j, E& out, const std::array<std::string_view, N>& names,
               std::string_view what, LoadContext& ctx) {
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        for (size_t i = 0; i < N; ++i) {
            if (names[i] == text) {
                out = static_cast<E>(i);
                return true;
            }
        }
    }
    // Reached both by a value that is not a string and by an unknown name; the message lists the
    // accepted names.
    return ctx.Fail(fmt::format("expected a {}: {}", what, fmt::join(names, ", ")));
}

// The cast is not range-checked, so `type` must be one of the declared values.
std::string_view TypeName(AnimatorParameterType type) {
    return kTypeNames[static_cast<size_t>(type)];
}
std::string_view ModeName(AnimatorConditionMode mode) {
    return kModeNames[static_cast<size_t>(mode)];
}

// Needed beside the range checks in Prepare: a NaN weight is neither below 0 nor above 1, so those
// comparisons alone would let it through.
bool IsFinite(float v) {
    return std::isfinite(v);
}

/// Which parameter kinds a condition mode can compare.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    // With no default label, a compiler can warn when a newly added mode is not handled here; a
    // value outside the enum falls through to false.
    switch (mode) {
        case M::If:
            // A trigger can be tested with If alone; no other mode accepts it.
            return type == T::Bool || type == T::Trigger;
        case M::IfNot:
            return type == T::Bool;
        case M::Greater:
        case M::Less:
            return type == T::Float || type == T::Int;
        case M::Equals:
        case M::NotEqual:
            return type == T::Int;
    }
    return false;
}

/// Records the first fault found while checking a controller at its place ("/layers/{}/...").
class Checker {
public:
    explicit Checker(LoadContext& ctx) : ctx_(ctx) {}
    // Fills the indexes into `place` and drops its leading slash: "/layers/{}/name" with 1 is
    // passed on as "layers/1/name". `place` must not be empty, as substr(1) would throw. The
    // result of FailAt is handed back so that a check can report and leave in one return
    // statement.
    template <class... A>
    bool Fail(fmt::format_string<A...> place, std::string_view reason, A&&... a) {
        return ctx_.FailAt(fmt::format(place, std::forward<A>(a)...).substr(1), reason);
    }

private:
    // Borrowed, so a checker must not outlive the context it was built with.
    LoadContext& ctx_;
};

}  // namespace

// Parameters carry a default whose JSON kind follows the parameter's type, so they read by hand.
template <>
struct Codec<AnimatorParameterType> {
    static bool Read(const nlohmann::json& j, AnimatorParameterType& out, LoadContext& ctx) {
        return ReadNamed(j, out, kTypeNames, "parameter type", ctx);
    }
    static nlohmann::json Write(AnimatorParameterType v) { return TypeName(v); }
    static std::string Name() { return "parameter type"; }
};

template <>
struct Codec<AnimatorConditionMode> {
    static bool Read(const nlohmann::json& j, AnimatorConditionMode& out, LoadContext& ctx) {
        return ReadNamed(j, out, kModeNames, "condition mode", ctx);
    }
    static nlohmann::json Write(AnimatorConditionMode v) { return ModeName(v); }
    static std::string Name() { return "condition mode"; }
};

template <>
struct Codec<AnimatorParameter> {
    // Works in two steps because the default cannot be read until the type is known.
    // nlohmann::json visits object keys in sorted order, so "default" comes up before "type"
    // whatever order the file uses.
    static bool Read(const nlohmann::json& j, AnimatorParameter& out, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Fail("expected a parameter {\"name\", \"type\", \"default\"}");
        // Filled locally and moved to `out` at the end, so a failed read leaves the caller's
        // parameter as it was.
        AnimatorParameter p;
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadScope scope(ctx, it.key());
            if (it.key() == "name") {
                if (!Codec<std::string>::Read(*it, p.name, ctx)) return false;
            } else if (it.key() == "type") {
                if (!Codec<AnimatorParameterType>::Read(*it, p.type, ctx)) return false;
            } else if (it.key() != "default") {
                // An unknown key is an error, so a misspelt "defualt" is reported rather than
                // silently ignored. The real "default" passes through the loop unread and is
                // handled below.
                return ctx.Fail(fmt::format("a parameter has no field \"{}\"", it.key()));
            }
        }
        // Covers a missing name as well as an empty one, since p.name starts out empty.
        if (p.name.empty()) return ctx.Fail("a parameter needs a \"name\"");
        // Looks at the JSON, not at p.type, which already holds Float and so cannot show that the
        // field was absent.
        if (!j.contains("type")) return ctx.Fail("a parameter needs a \"type\": bool, float, int or trigger");
        // The default is optional; without it the value stays 0, which means false for a bool or
        // trigger.
        if (auto d = j.find("default"); d != j.end()) {
            LoadScope scope(ctx, "default");
            switch (p.type) {
                case AnimatorParameterType::Bool:
                case AnimatorParameterType::Trigger:
                    // The numbers 0 and 1 are refused here, even though the value is stored as 0
                    // or 1.
                    if (!d->is_boolean()) return ctx.Fail("expected true or false");
                    p.defaultValue = d->get<bool>() ? 1.f : 0.f;
                    break;
                case AnimatorParameterType::Int: {
                    int value = 0;
                    if (!Codec<int>::Read(*d, value, ctx)) return false;
                    // A float holds whole numbers exactly up to 16777216; 16777217 would be stored
                    // as 16777216.
                    p.defaultValue = static_cast<float>(value);
                    break;
                }
                case AnimatorParameterType::Float:
                    if (!Codec<float>::Read(*d, p.defaultValue, ctx)) return false;
                    break;
            }
        }
        out = std::move(p);
        return true;
    }
    // Gives the default the JSON kind that Read demands for the type, so an int parameter holding
    // 3.0 is written as 3 and a bool holding 1.0 as true. The default is written even when it is
    // 0.
    static nlohmann::json Write(const AnimatorParameter& p) {
        nlohmann::json j = {{"name", p.name}, {"type", TypeName(p.type)}};
        switch (p.type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                j["default"] = p.defaultValue != 0;
                break;
            case AnimatorParameterType::Int:
                j["default"] = static_cast<int>(p.defaultValue);
                break;
            case AnimatorParameterType::Float:
                j["default"] = p.defaultValue;
                break;
        }
        return j;
    }
    static std::string Name() { return "animator parameter"; }
};

// Fills the resolved fields while it checks, so a failure leaves part of them filled in. IsReady
// tells a complete result from a partial one.
bool AnimatorController::Prepare(LoadContext& ctx) {
    Checker check(ctx);
    // Lowered before the first check, so each early return leaves the controller not ready, even
    // if an earlier call had succeeded.
    ready_ = false;
    parameterByHash_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) {
        AnimatorParameter& p = parameters[i];
        p.nameHash = Animator::StringToHash(p.name);
        // emplace keeps an existing entry, so on a clash `pos` points at the earlier parameter,
        // whose name goes into the message.
        auto [pos, added] = parameterByHash_.emplace(p.nameHash, static_cast<int>(i));
        if (!added) {
            // Lookups compare hashes and not text, so two different names with one hash are as
            // ambiguous as a repeated name. Both are refused, with separate messages because the
            // second needs a rename.
            const std::string& other = parameters[static_cast<size_t>(pos->second)].name;
            return other == p.name ? check.Fail("/parameters/{}/name",
                                                fmt::format("duplicate parameter \"{}\"", p.name), i)
                                   : check.Fail("/parameters/{}/name",
                                                fmt::format("\"{}\" and \"{}\" share a name hash; rename one",
                                                            p.name, other),
                                                i);
        }
    }
    if (layers.empty()) return check.Fail("/layers", "a controller needs at least one layer");

    std::unordered_set<std::string> layerNames;
    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorLayer& layer = layers[li];
        if (layer.name.empty()) return check.Fail("/layers/{}", "a layer needs a \"name\"", li);
        if (!layerNames.insert(layer.name).second)
            return check.Fail("/layers/{}/name", fmt::format("duplicate layer \"{}\"", layer.name), li);
        if (!IsFinite(layer.weight) || layer.weight < 0 || layer.weight > 1)
            return check.Fail("/layers/{}/weight", "a layer weight is between 0 and 1", li);
        if (layer.states.empty())
            return check.Fail("/layers/{}/states", "a layer needs at least one state", li);

        // Cleared because Prepare may run again on the same data: old entries would make each
        // state look like a duplicate and list the transitions from any state twice.
        layer.stateByHash.clear();
        layer.fromAnyState.clear();
        for (size_t si = 0; si < layer.states.size(); ++si) {
            AnimatorState& s = layer.states[si];
            if (s.name.empty()) return check.Fail("/layers/{}/states/{}", "a state needs a \"name\"", li, si);
            // A transition whose source is this text applies to the whole layer, so a state with
            // that name could not be named as a source.
            if (s.name == kAnyState)
                return check.Fail("/layers/{}/states/{}/name", "\"Any State\" is reserved for transitions",
                                  li, si);
            s.nameHash = Animator::StringToHash(s.name);
            // For state "Idle" in layer "Base" this hashes "Base.Idle", while nameHash covers
            // "Idle" alone.
            s.fullPathHash = Animator::StringToHash(layer.name + "." + s.name);
            // Emptied here and refilled by the transition loop, once the layer's states are all
            // known.
            s.outgoing.clear();
            auto [pos, added] = layer.stateByHash.emplace(s.nameHash, static_cast<int>(si));
            if (!added) {
                const std::string& other = layer.states[static_cast<size_t>(pos->second)].name;
                return check.Fail(
                    "/layers/{}/states/{}/name",
                    other == s.name
                        ? fmt::format("duplicate state \"{}\"", s.name)
                        : fmt::format("\"{}\" and \"{}\" share a name hash; rename one", s.name, other),
                    li, si);
            }
            if (!IsFinite(s.length) || s.length <= 0)
                return check.Fail("/layers/{}/states/{}/length", "a clip length is above 0 seconds", li, si);
            if (!IsFinite(s.speed) || s.speed < 0)
                return check.Fail("/layers/{}/states/{}/speed", "a state speed is 0 or more", li, si);
            // Reset first, so a name removed since an earlier call does not leave its old index
            // behind; -1 means the speed has no parameter.
            s.speedParameterIndex = -1;
            if (!s.speedParameter.empty()) {
                s.speedParameterIndex = FindParameter(Animator::StringToHash(s.speedParameter));
                if (s.speedParameterIndex < 0)
                    return check.Fail("/layers/{}/states/{}/speedParameter",
                                      fmt::format("unknown parameter \"{}\"", s.speedParameter), li, si);
                // An int parameter is refused too, although it is stored as a float.
                if (parameters[static_cast<size_t>(s.speedParameterIndex)].type !=
                    AnimatorParameterType::Float)
                    return check.Fail("/layers/{}/states/{}/speedParameter",
                                      fmt::format("\"{}\" is not a float parameter", s.speedParameter), li,
                                      si);
            }
            s.motionParameterIndex = -1;
            if (!s.motionParameter.empty()) {
                s.motionParameterIndex = FindParameter(Animator::StringToHash(s.motionParameter));
                if (s.motionParameterIndex < 0)
                    return check.Fail("/layers/{}/states/{}/motionParameter",
                                      fmt::format("unknown parameter \"{}\"", s.motionParameter), li, si);
                if (parameters[static_cast<size_t>(s.motionParameterIndex)].type !=
                    AnimatorParameterType::Float)
                    return check.Fail("/layers/{}/states/{}/motionParameter",
                                      fmt::format("\"{}\" is not a float parameter", s.motionParameter), li,
                                      si);
                // The parameter and the motions belong together: this catches a parameter without
                // motions, and the branch below motions without a parameter.
                if (s.motions.empty())
                    return check.Fail("/layers/{}/states/{}/motions", "a motion parameter needs motions", li,
                                      si);
            } else if (!s.motions.empty()) {
                return check.Fail("/layers/{}/states/{}/motionParameter",
                                  "motions need a \"motionParameter\" to choose them", li, si);
            }
            // The first motion decides for the whole state and the loop below holds the others to
            // it. The empty test has to come first, as front() is undefined on an empty vector.
            s.blendsMotions = !s.motions.empty() && s.motions.front().clip;
            for (size_t mi = 0; mi < s.motions.size(); ++mi) {
                const AnimatorMotion& m = s.motions[mi];
                if (!IsFinite(m.threshold))
                    return check.Fail("/layers/{}/states/{}/motions/{}/threshold",
                                      "a threshold is a finite number", li, si, mi);
                if (!IsFinite(m.length) || m.length <= 0)
                    return check.Fail("/layers/{}/states/{}/motions/{}/length",
                                      "a clip length is above 0 seconds", li, si, mi);
                // If motions 0 and 1 have clips and motion 2 has none, the fault is placed at
                // motions/2/clip.
                if (static_cast<bool>(m.clip) != s.blendsMotions)
                    return check.Fail("/layers/{}/states/{}/motions/{}/clip",
                                      "either every motion of a state has a clip or none has", li, si, mi);
                // Rising is strict: thresholds 0, 2, 2 fail at index 2, since equal neighbours
                // leave no span to blend across. Motions without clips may come in any order.
                if (s.blendsMotions && mi > 0 && !(m.threshold > s.motions[mi - 1].threshold))
                    return check.Fail("/layers/{}/states/{}/motions/{}/threshold",
                                      "blended motions need rising thresholds", li, si, mi);
            }
            if (!IsFinite(s.motionDamp) || s.motionDamp < 0)
                return check.Fail("/layers/{}/states/{}/motionDamp", "a damping time is 0 seconds or more",
                                  li, si);
            for (size_t ei = 0; ei < s.events.size(); ++ei) {
                const AnimationEvent& e = s.events[ei];
                if (!IsFinite(e.time) || e.time < 0 || e.time > 1)
                    return check.Fail("/layers/{}/states/{}/events/{}/time",
                                      "an event time is between 0 and 1", li, si, ei);
                if (e.function.empty())
                    return check.Fail("/layers/{}/states/{}/events/{}", "an event needs a \"function\"", li,
                                      si, ei);
            }
            // Runs after the loop above for two reasons: the loop reports events by their position
            // before sorting, and it has refused NaN times, which would break the ordering the
            // sort relies on. Being stable, the sort keeps events with equal times in their given
            // order.
            std::stable_sort(
                s.events.begin(), s.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }

        // Index 0 exists, because a layer without states was refused above.
        layer.defaultStateIndex = 0;
        if (!layer.defaultState.empty()) {
            // FindState reads this layer's stateByHash, so the lookup works only after the state
            // loop has filled it.
            layer.defaultStateIndex =
                FindState(static_cast<int>(li), Animator::StringToHash(layer.defaultState));
            if (layer.defaultStateIndex < 0)
                return check.Fail("/layers/{}/defaultState",
                                  fmt::format("unknown state \"{}\"", layer.defaultState), li);
        }

        for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
            AnimatorTransition& t = layer.transitions[ti];
            if (t.from.empty())
                return check.Fail("/layers/{}/transitions/{}", "a transition needs \"from\"", li, ti);
            if (t.to.empty())
                return check.Fail("/layers/{}/transitions/{}", "a transition needs \"to\"", li, ti);
            // Stays -1 for a transition from any state. FindState also answers -1 for an unknown
            // name, but that case returns at once, so the two cannot be confused further down.
            t.fromIndex = -1;
            if (t.from != kAnyState) {
                t.fromIndex = FindState(static_cast<int>(li), Animator::StringToHash(t.from));
                if (t.fromIndex < 0)
                    return check.Fail("/layers/{}/transitions/{}/from",
                                      fmt::format("unknown state \"{}\"", t.from), li, ti);
            }
            t.toIndex = FindState(static_cast<int>(li), Animator::StringToHash(t.to));
            if (t.toIndex < 0)
                return check.Fail("/layers/{}/transitions/{}/to", fmt::format("unknown state \"{}\"", t.to),
                                  li, ti);
            if (!IsFinite(t.exitTime) || t.exitTime < 0)
                return check.Fail("/layers/{}/transitions/{}/exitTime", "an exit time is 0 or more", li, ti);
            if (!IsFinite(t.duration) || t.duration < 0)
                return check.Fail("/layers/{}/transitions/{}/duration",
                                  "a blend duration is 0 or more seconds", li, ti);
            // With neither conditions nor an exit time, nothing would hold the transition back.
            if (t.conditions.empty() && !t.hasExitTime)
                return check.Fail("/layers/{}/transitions/{}",
                                  "a transition needs conditions or an exit time", li, ti);
            for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
                AnimatorCondition& c = t.conditions[ci];
                // Stored as a position in `parameters`; the type found there then decides which
                // modes are allowed, so Greater on a bool parameter fails while Greater on an int
                // passes.
                c.parameterIndex = FindParameter(Animator::StringToHash(c.parameter));
                if (c.parameterIndex < 0)
                    return check.Fail("/layers/{}/transitions/{}/conditions/{}/parameter",
                                      fmt::format("unknown parameter \"{}\"", c.parameter), li, ti, ci);
                const AnimatorParameterType type = parameters[static_cast<size_t>(c.parameterIndex)].type;
                if (!ModeFits(c.mode, type))
                    return check.Fail("/layers/{}/transitions/{}/conditions/{}/mode",
                                      fmt::format("{} cannot compare the {} parameter \"{}\"",
                                                  ModeName(c.mode), TypeName(type), c.parameter),
                                      li, ti, ci);
                if (!IsFinite(c.threshold))
                    return check.Fail("/layers/{}/transitions/{}/conditions/{}/threshold",
                                      "expected a finite number", li, ti, ci);
            }
            // Each transition lands in exactly one list. Since `ti` rises, both lists keep file
            // order, which is the order in which transitions are to be checked.
            if (t.fromIndex < 0)
                layer.fromAnyState.push_back(static_cast<int>(ti));
            else
                layer.states[static_cast<size_t>(t.fromIndex)].outgoing.push_back(static_cast<int>(ti));
        }
    }
    // Reached once the last layer has passed, so a ready controller has its indexes resolved
    // throughout.
    ready_ = true;
    return true;
}

// Compares hashes alone; Prepare refuses parameters that share one, so a hit means a single
// parameter.
int AnimatorController::FindParameter(int nameHash) const {
    auto it = parameterByHash_.find(nameHash);
    return it == parameterByHash_.end() ? -1 : it->second;
}

// Prepare calls this for the layer it is working on, before the controller is ready, so it must
// not depend on ready_.
int AnimatorController::FindState(int layer, int nameHash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -1;
    const auto& byHash = layers[static_cast<size_t>(layer)].stateByHash;
    auto it = byHash.find(nameHash);
    return it == byHash.end() ? -1 : it->second;
}

// The quoted names are the JSON keys and need not equal the members: "int" fills intArg. Renaming
// a key here stops existing files from matching.
SKY_RECORD(AnimationEvent) {
    type.Field("time", &AnimationEvent::time)
        .Field("function", &AnimationEvent::function)
        .Field("int", &AnimationEvent::intArg)
        .Field("float", &AnimationEvent::floatArg)
        .Field("string", &AnimationEvent::stringArg);
}

// parameterIndex is left out because Prepare works it out from the name.
SKY_RECORD(AnimatorCondition) {
    type.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
}

// States are stored by name, so reordering them in a file does not redirect a transition;
// fromIndex and toIndex are derived again on load.
SKY_RECORD(AnimatorTransition) {
    type.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

SKY_RECORD(AnimatorMotion) {
    type.Field("threshold", &AnimatorMotion::threshold)
        .Field("length", &AnimatorMotion::length)
        .Field("clip", &AnimatorMotion::clip);
}

// The hashes, parameter indexes, blendsMotions and outgoing are absent since Prepare derives them;
// a new field that has to be saved needs an entry here.
SKY_RECORD(AnimatorState) {
    type.Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("speed", &AnimatorState::speed)
        .Field("loop", &AnimatorState::loop)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("motionParameter", &AnimatorState::motionParameter)
        .Field("motions", &AnimatorState::motions)
        .Field("motionDamp", &AnimatorState::motionDamp)
        .Field("events", &AnimatorState::events)
        .Field("clip", &AnimatorState::clip);
}

// defaultStateIndex, fromAnyState and stateByHash are likewise derived and not stored.
SKY_RECORD(AnimatorLayer) {
    type.Field("name", &AnimatorLayer::name)
        .Field("weight", &AnimatorLayer::weight)
        .Field("ikPass", &AnimatorLayer::ikPass)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("transitions", &AnimatorLayer::transitions);
}

// The lookup map and the ready flag stay out of the file; the loader's Validate call runs Prepare,
// which rebuilds them.
SKY_REGISTER(AnimatorController, sky::Asset) {
    type.Field("parameters", &AnimatorController::parameters).Field("layers", &AnimatorController::layers);
}

}  // namespace sky
