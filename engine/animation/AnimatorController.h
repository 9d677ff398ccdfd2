#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

namespace sky {

/// Kind of an animator parameter; JSON "bool", "float", "int" or "trigger".
enum class AnimatorParameterType { Bool, Float, Int, Trigger };

/// How a condition compares its parameter with the threshold; JSON by the value's name.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// A named value that game code sets and transitions read. JSON: {"name", "type", "default"}.
struct AnimatorParameter {
    /// Unique in the controller.
    std::string name;
    /// Kind of value.
    AnimatorParameterType type = AnimatorParameterType::Float;
    /// Starting value; bools and triggers as 0 or 1.
    float defaultValue = 0;

    /// Filled on load.
    int nameHash = 0;
};

/// A call made by name on the animator's object when a state's normalized time passes `time`.
/// The argument handed over is the one matching the operation's parameter kind.
struct AnimationEvent {
    /// Normalized time in the clip, 0..1.
    float time = 0;
    /// Operation called on every component of the object that has it.
    std::string function;
    /// Argument for an operation taking an int or a bool (JSON "int").
    int intArg = 0;
    /// Argument for an operation taking a float (JSON "float").
    float floatArg = 0;
    /// Argument for an operation taking a text (JSON "string").
    std::string stringArg;
};

/// One condition of a transition; all conditions of a transition must hold together.
struct AnimatorCondition {
    /// Name of the parameter compared.
    std::string parameter;
    /// If/IfNot for bools and triggers, Greater/Less for floats and ints, Equals/NotEqual for ints.
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    /// Value compared against by Greater, Less, Equals and NotEqual.
    float threshold = 0;

    /// Filled on load.
    int parameterIndex = -1;
};

/// An arrow of a layer's state machine, from a state (or from any state) to another.
struct AnimatorTransition {
    /// Source state name, or AnimatorController::kAnyState.
    std::string from;
    /// Destination state name.
    std::string to;
    /// All must hold; the triggers among them are consumed when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    /// When set, the transition also waits until the source state reaches `exitTime`.
    bool hasExitTime = false;
    /// Normalized time of the source state; below 1 on a looping state it recurs every loop.
    float exitTime = 1;
    /// Blend length in seconds.
    float duration = 0.25f;
    /// Lets a transition from any state restart the state it would leave.
    bool canTransitionToSelf = false;

    /// Filled on load: source state index (-1 from any state) and destination index.
    int fromIndex = -1;
    int toIndex = -1;
};

/// One clip of a state that holds several, picked by a float parameter.
struct AnimatorMotion {
    /// The parameter value this clip stands for.
    float threshold = 0;
    /// Clip length in seconds, above 0.
    float length = 1;
    /// Keyframes of this motion; either every motion of a state has one or none has.
    Ref<AnimationClip> clip;
};

/// A clip playing for `length` seconds at `speed`, optionally scaled by a float parameter; or
/// one of several clips (`motions`) picked by a float parameter. Motions without clips only set
/// the length: the nearest threshold's. Motions with clips (thresholds rising) are a
/// one-dimensional blend tree: the pose and the length blend between the two motions whose
/// thresholds lie either side of the parameter, both clips at the same normalized time, so cycles
/// such as a walk and a run stay in step; the blend follows the parameter over `motionDamp`.
struct AnimatorState {
    /// Unique in the layer.
    std::string name;
    /// Clip length in seconds, above 0.
    float length = 1;
    /// Playback rate, 0 or more.
    float speed = 1;
    /// A looping state's normalized time keeps growing (one per loop); otherwise it stops at 1.
    bool loop = false;
    /// Float parameter multiplying the speed; empty for none.
    std::string speedParameter;
    /// Float parameter choosing among `motions`; empty for the one clip of `length`.
    std::string motionParameter;
    /// The clips `motionParameter` chooses from or blends between.
    std::vector<AnimatorMotion> motions;
    /// Seconds over which blended motions follow a change of the parameter (0: at once).
    float motionDamp = 0;
    /// Kept in time order.
    std::vector<AnimationEvent> events;
    /// Keyframes posing the object's bones while the state plays; empty for none.
    Ref<AnimationClip> clip;

    /// Filled on load: hashes of "State" and "Layer.State", the speed and motion parameters'
    /// indices and the indices of the layer's transitions that leave this state, in file order.
    int nameHash = 0;
    int fullPathHash = 0;
    int speedParameterIndex = -1;
    int motionParameterIndex = -1;
    /// Filled on load: the motions carry clips and blend.
    bool blendsMotions = false;
    std::vector<int> outgoing;
};

/// One state machine of the controller; layers play side by side.
struct AnimatorLayer {
    /// Unique in the controller.
    std::string name;
    /// Starting blend weight, 0..1.
    float weight = 1;
    /// The animator asks its object for IK goals once per update for this layer.
    bool ikPass = false;
    /// Entry state; empty for the first state.
    std::string defaultState;
    /// At least one.
    std::vector<AnimatorState> states;
    /// Checked in file order, transitions from any state first.
    std::vector<AnimatorTransition> transitions;

    /// Filled on load: the entry state, the transitions from any state, states by name hash.
    int defaultStateIndex = 0;
    std::vector<int> fromAnyState;
    std::unordered_map<int, int> stateByHash;
};

/// The data of an animator, a data asset under content/assets/:
///   {"type": "AnimatorController",
///    "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Attack0", "type": "trigger"}],
///    "layers": [{"name": "Base", "defaultState": "Idle", "ikPass": false, "weight": 1,
///      "states": [{"name": "Idle", "length": 2, "loop": true, "clip": "HeroIdle"},
///                 {"name": "Attack0", "length": 0.8,
///                  "events": [{"time": 0.4, "function": "OnAttack", "int": 0}]}],
///      "transitions": [
///        {"from": "Any State", "to": "Attack0", "conditions": [{"parameter": "Attack0"}]},
///        {"from": "Attack0", "to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1}]}]}
/// Names are checked and resolved to indices once, on load, so the animator only looks up
/// hashes while it runs.
class AnimatorController final : public Asset {
public:
    /// Transition source that stands for every state of the layer.
    static constexpr std::string_view kAnyState = "Any State";

    /// Parameters, unique by name.
    std::vector<AnimatorParameter> parameters;
    /// At least one layer.
    std::vector<AnimatorLayer> layers;

    /// Checks the data and resolves its names into indexes; false with the fault (its place under
    /// the controller, "/layers/0/...") recorded in `ctx`. A controller built in code calls it too.
    bool Prepare(LoadContext& ctx);
    /// The loader's check: Prepare.
    void Validate(LoadContext& ctx) override { Prepare(ctx); }

    /// Index of the parameter with that name hash, or -1.
    [[nodiscard]] int FindParameter(int nameHash) const;
    /// Index of the state with that name hash in a layer, or -1 (also for a bad layer).
    [[nodiscard]] int FindState(int layer, int nameHash) const;
    /// True once Prepare has accepted the data.
    [[nodiscard]] bool IsReady() const { return ready_; }

private:
    std::unordered_map<int, int> parameterByHash_;
    bool ready_ = false;
};

}  // namespace sky
