/*
 * Plays an animator controller on a tree of bones. Parameter and state calls first go through
 * Sync, which rebuilds values_ and layers_ when the controller or its generation has changed.
 * Advance moves the layers' times, fires events and takes transitions; RunIKPass then puts back
 * the last IK result, writes the clips' rotations, lets components set IK goals and solves them.
 * Event and IK handlers may rebind, restart or disable the animator, so the loops that call them
 * compare bindCount_, the layer's epoch or the enabled state before going on.
 */
#include "engine/animation/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/IKSolver.h"
#include "engine/assets/Assets.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"

namespace sky {
namespace {

// One bit per parameter type, so that a lookup can accept several: GetBool passes the bool and
// trigger bits together.
constexpr int kBoolKind = 1 << static_cast<int>(AnimatorParameterType::Bool);
constexpr int kFloatKind = 1 << static_cast<int>(AnimatorParameterType::Float);
constexpr int kIntKind = 1 << static_cast<int>(AnimatorParameterType::Int);
constexpr int kTriggerKind = 1 << static_cast<int>(AnimatorParameterType::Trigger);

/// A huge step on a very short looping clip fires each event at most this many times, so a
/// bad speed value cannot stall the frame.
constexpr int64_t kMaxPassesPerUpdate = 16;

float Clamp01(float v) {
    return v >= 0 ? std::min(v, 1.f) : 0.f;
}  // NaN reads as 0

const char* TypeWord(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

std::string Label(int id, std::string_view name) {
    // Calls by id pass an empty name, so the number is all a message can show for them.
    return name.empty() ? fmt::format("with id {}", id) : fmt::format("\"{}\"", name);
}

/// The event's argument that fits the operation's parameter.
Arg EventArg(const AnimationEvent& e, ArgKind kind) {
    // Int and bool both come from intArg, where anything but 0 is true. None and Object get the
    // empty argument.
    switch (kind) {
        case ArgKind::Int:
            return e.intArg;
        case ArgKind::Bool:
            return e.intArg != 0;
        case ArgKind::Float:
            return e.floatArg;
        case ArgKind::String:
            return e.stringArg;
        case ArgKind::None:
        case ArgKind::Object:
            break;
    }
    return {};
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    // An info whose nameHash is 0 matches no name. Otherwise either the state's own name or its
    // full path will do.
    return nameHash != 0 && (hash == nameHash || hash == fullPathHash);
}

// --- Binding -----------------------------------------------------------------------------------

const AnimatorController* Animator::Sync() const {
    AnimatorController* c = controller.Get();
    // Empty layers_ after a bind mark a controller that could not be used. Returning nullptr here
    // keeps a failed Prepare from being run and reported again on every call, until the controller
    // or its generation changes.
    if (c == bound_ && (!c || c->Generation() == boundGeneration_)) return layers_.empty() ? nullptr : bound_;
    // The new binding is noted before anything can fail, so a failure is remembered too. Raising
    // bindCount_ tells loops further up the stack that their references into layers_ and values_
    // are stale.
    bound_ = c;
    boundGeneration_ = c ? c->Generation() : 0;
    ++bindCount_;
    values_.clear();
    layers_.clear();
    if (!c) return nullptr;
    if (!c->IsReady()) {
        // Loaded controllers were prepared by the loader; one built in code is checked here.
        LoadContext ctx(fmt::format("animator controller \"{}\" of \"{}\"", c->GetName(), GetGameObject().GetPath()));
        if (!c->Prepare(ctx)) {
            Assets::Report(ctx.Error());
            return nullptr;
        }
    }
    values_.resize(c->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        // Floats are kept in `number`, all other types in `integer`, and later reads must use the
        // same member. A default of 2.7 on an int parameter starts as 2.
        const AnimatorParameter& p = c->parameters[i];
        if (p.type == AnimatorParameterType::Float)
            values_[i].number = p.defaultValue;
        else
            values_[i].integer = static_cast<int>(p.defaultValue);
    }
    layers_.resize(c->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        // Playback begins in the layer's default state with no transition; the rest of the layer's
        // playback keeps its initial values.
        layers_[i].state = c->layers[i].defaultStateIndex;
        layers_[i].weight = c->layers[i].weight;
    }
    return bound_;
}

void Animator::OnEnable() {
    AnimationSystem::Get().Register(*this);
    // Looks up bones and grows the buffers on enabling, so the first posed frames need not do it.
    PrepareClips();
}

// Walks every state's own clip and its motions, filling the bone cache through BonesOf and
// reserving the lists SampleClip fills later. The same clip used twice is counted twice, which
// only reserves more room than needed.
void Animator::PrepareClips() {
    const AnimatorController* c = Sync();
    if (!c) return;
    size_t bones = 0;  // every clip's bones: room for any pose the clips mix
    auto prepare = [this, &bones](const AnimationClip* clip) {
        if (!clip) return;
        ClipBones& bound = BonesOf(*clip);
        bound.branchShown.reserve(bound.branches.size());
        bound.shownBones.reserve(clip->bones.size());
        bones += clip->bones.size();
    };
    for (const AnimatorLayer& layer : c->layers)
        for (const AnimatorState& state : layer.states) {
            prepare(state.clip.Get());
            for (const AnimatorMotion& motion : state.motions)
                prepare(motion.clip.Get());
        }
    for (std::vector<BonePose>* pose : {&pose_, &fadingPose_, &motionPose_})
        pose->reserve(bones);
}

void Animator::OnDisable() {
    AnimationSystem::Get().Unregister(*this);
}

// --- Reporting ---------------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    // The set of reported keys belongs to the system, not to this animator. A key built from the
    // controller's name therefore gives one line for all the figures that share the controller.
    if (AnimationSystem::Get().FirstReport(key)) Log::Warning(text);
}

void Animator::WarnUnbound(const char* call) const {
    const std::string path = GetGameObject().GetPath();
    // The key holds the path but not the call, so an object without a usable controller warns
    // once, whichever call came first.
    WarnOnce("unbound\n" + path,
             fmt::format("Animator on \"{}\" has no usable controller; {} and other calls have no effect",
                         path, call));
}

// --- Parameters --------------------------------------------------------------------------------

const Animator::Value* Animator::FindValue(int id, std::string_view name, const char* call, int kinds) const {
    // Binds if needed, finds the parameter by id and checks its type against the `kinds` bits.
    // Each failure warns once and gives nullptr, which setters take as nothing to do and getters
    // as false or 0.
    const AnimatorController* c = Sync();
    if (!c) {
        WarnUnbound(call);
        return nullptr;
    }
    const int index = c->FindParameter(id);
    if (index < 0) {
        const std::string label = Label(id, name);
        WarnOnce(c->GetName() + "\nparameter\n" + label,
                 fmt::format("Animator on \"{}\": controller \"{}\" has no parameter {}; {} has no effect",
                             GetGameObject().GetPath(), c->GetName(), label, call));
        return nullptr;
    }
    const AnimatorParameter& p = c->parameters[static_cast<size_t>(index)];
    if (((1 << static_cast<int>(p.type)) & kinds) == 0) {
        WarnOnce(
            c->GetName() + "\n" + call + "\n" + p.name,
            fmt::format("Animator on \"{}\": \"{}\" is a {} parameter of controller \"{}\"; {} has no effect",
                        GetGameObject().GetPath(), p.name, TypeWord(p.type), c->GetName(), call));
        return nullptr;
    }
    // Points into values_, so it holds only until the next bind resizes them; the callers use it
    // at once.
    return &values_[static_cast<size_t>(index)];
}

Animator::Value* Animator::FindValue(int id, std::string_view name, const char* call, int kinds) {
    // Both overloads share one lookup. Dropping const is allowed because this overload runs on a
    // non-const animator.
    return const_cast<Value*>(std::as_const(*this).FindValue(id, name, call, kinds));
}

void Animator::SetBool(int id, bool value) {
    if (Value* v = FindValue(id, {}, "SetBool", kBoolKind)) v->integer = value ? 1 : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    // The name is hashed on every call; the overload by id takes the same hash worked out
    // beforehand.
    if (Value* v = FindValue(StringToHash(name), name, "SetBool", kBoolKind)) v->integer = value ? 1 : 0;
}
void Animator::SetFloat(int id, float value) {
    if (Value* v = FindValue(id, {}, "SetFloat", kFloatKind)) v->number = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = FindValue(StringToHash(name), name, "SetFloat", kFloatKind)) v->number = value;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = FindValue(id, {}, "SetInteger", kIntKind)) v->integer = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = FindValue(StringToHash(name), name, "SetInteger", kIntKind)) v->integer = value;
}
void Animator::SetTrigger(int id) {
    // The trigger stays set until a transition that tests it is taken or ResetTrigger clears it,
    // so it may wait over many frames.
    if (Value* v = FindValue(id, {}, "SetTrigger", kTriggerKind)) v->integer = 1;
}
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = FindValue(StringToHash(name), name, "SetTrigger", kTriggerKind)) v->integer = 1;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = FindValue(id, {}, "ResetTrigger", kTriggerKind)) v->integer = 0;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = FindValue(StringToHash(name), name, "ResetTrigger", kTriggerKind)) v->integer = 0;
}

bool Animator::GetBool(int id) const {
    // Triggers can be read as well as bools: true while one is set and not yet used up. Reading
    // does not clear it.
    const Value* v = FindValue(id, {}, "GetBool", kBoolKind | kTriggerKind);
    return v && v->integer != 0;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = FindValue(StringToHash(name), name, "GetBool", kBoolKind | kTriggerKind);
    return v && v->integer != 0;
}
float Animator::GetFloat(int id) const {
    const Value* v = FindValue(id, {}, "GetFloat", kFloatKind);
    return v ? v->number : 0.f;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = FindValue(StringToHash(name), name, "GetFloat", kFloatKind);
    return v ? v->number : 0.f;
}
int Animator::GetInteger(int id) const {
    const Value* v = FindValue(id, {}, "GetInteger", kIntKind);
    return v ? v->integer : 0;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = FindValue(StringToHash(name), name, "GetInteger", kIntKind);
    return v ? v->integer : 0;
}

// --- States and layers -------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // Play is a cross-fade of zero seconds, which StartState turns into a cut.
    SwitchState(StringToHash(stateName), stateName, layer, normalizedTime, 0, "Play");
}
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    SwitchState(stateNameHash, {}, layer, normalizedTime, 0, "Play");
}
void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer, float normalizedTime) {
    SwitchState(StringToHash(stateName), stateName, layer, normalizedTime, durationSeconds, "CrossFade");
}
void Animator::CrossFade(int stateNameHash, float durationSeconds, int layer, float normalizedTime) {
    SwitchState(stateNameHash, {}, layer, normalizedTime, durationSeconds, "CrossFade");
}

void Animator::SwitchState(int stateHash, std::string_view name, int layer, float normalizedTime,
                           float blendSeconds, const char* call) {
    // Resolves layer and state, decides where the state starts and hands over to StartState. Each
    // way it can fail leaves the playback as it was.
    const AnimatorController* c = Sync();
    if (!c) {
        WarnUnbound(call);
        return;
    }
    int state = -1;
    if (layer == -1) {
        // Layer -1 searches the layers in order and the first one that has the state wins. The
        // loop stops as soon as `state` is found, which leaves `layer` at the layer it was found
        // in.
        for (int i = 0; i < static_cast<int>(layers_.size()) && state < 0; ++i) {
            state = c->FindState(i, stateHash);
            layer = i;
        }
    } else if (FindLayer(layer, call)) {
        state = c->FindState(layer, stateHash);
    } else {
        // FindLayer has already warned about the layer.
        return;
    }
    if (state < 0) {
        const std::string label = Label(stateHash, name);
        WarnOnce(c->GetName() + "\nstate\n" + label,
                 fmt::format("Animator on \"{}\": controller \"{}\" has no state {}; {} has no effect",
                             GetGameObject().GetPath(), c->GetName(), label, call));
        return;
    }
    const size_t li = static_cast<size_t>(layer);
    // A negative, infinite or NaN time means that none was given. The state then starts at 0, or
    // simply runs on if it is the current one; with a time given, even the current state is
    // started again.
    const bool timeGiven = std::isfinite(normalizedTime) && normalizedTime >= 0;
    if (!timeGiven && layers_[li].state == state) return;  // already playing: keep it running
    const AnimatorState& s = c->layers[li].states[static_cast<size_t>(state)];
    double start = timeGiven ? normalizedTime : 0.0;
    // Times count whole passes: 2.25 on a looping state is a quarter into the third pass. A state
    // that does not loop ends at 1, so 2.25 becomes 1.
    if (!s.loop) start = std::min(start, 1.0);
    // A blend time that is not finite becomes a cut.
    StartState(li, state, start, std::isfinite(blendSeconds) ? blendSeconds : 0.f);
}

// Makes `state` the layer's current one and, for a positive blend time, keeps the old one fading
// out. The caller must have bound a controller and pass valid indices.
void Animator::StartState(size_t layer, int state, double time, float blendSeconds) {
    LayerPlayback& l = layers_[layer];
    // The outgoing state's fields are copied before they are overwritten below. There is one
    // fading slot, so a switch during a blend drops the state that was fading and fades out the
    // current one instead.
    l.previous = blendSeconds > 0 ? l.state : -1;
    l.previousTime = l.time;
    l.blendElapsed = 0;
    l.blendDuration = std::max(blendSeconds, 0.f);
    l.previousMotion = l.motion;
    l.state = state;
    l.time = time;
    // A state entered anew starts its blend where the parameter stands.
    l.motion = MotionTarget(bound_->layers[layer].states[static_cast<size_t>(state)]);
    if (!std::isfinite(l.motion)) l.motion = 0;
    // Lets the next step also fire an event lying exactly at the start time, which a running state
    // would skip as already fired.
    l.fresh = true;
    // Tells FireEvents that the state was replaced, even when a state is restarted as itself and
    // the index stays the same.
    ++l.epoch;
}

const Animator::LayerPlayback* Animator::FindLayer(int layer, const char* call) const {
    const AnimatorController* c = Sync();
    if (!c) {
        WarnUnbound(call);
        return nullptr;
    }
    // Layer indices start at 0 here; the -1 that searches all layers is handled by SwitchState
    // before it calls this.
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
        WarnOnce(fmt::format("{}\nlayer\n{}", c->GetName(), layer),
                 fmt::format("Animator on \"{}\": controller \"{}\" has no layer {}; {} has no effect",
                             GetGameObject().GetPath(), c->GetName(), layer, call));
        return nullptr;
    }
    return &layers_[static_cast<size_t>(layer)];
}

double Animator::StateRate(const AnimatorState& s) const {
    double rate = s.speed;
    if (s.speedParameterIndex >= 0) rate *= values_[static_cast<size_t>(s.speedParameterIndex)].number;
    // Negative and NaN rates become 0, so a state may stand still but never runs backwards. A
    // speed of 2 with a speed parameter of 0.5 gives 1.
    return rate > 0 ? rate : 0.0;
}

float Animator::MotionTarget(const AnimatorState& s) const {
    return s.motionParameterIndex < 0 ? 0.f : values_[static_cast<size_t>(s.motionParameterIndex)].number;
}

// Finds the two motions around `motion` and the weight of the second. Needs at least one motion
// and thresholds in ascending order. With thresholds 0, 2 and 6, a value of 3 gives motions 1 and
// 2 with weight 0.25; outside the thresholds both indices name the same end motion and the weight
// is 0.
void Animator::BlendedMotions(const AnimatorState& s, float motion, size_t& first, size_t& second,
                              float& weight) {
    const std::vector<AnimatorMotion>& m = s.motions;
    first = second = 0;
    weight = 0;
    if (!(motion > m.front().threshold)) return;  // NaN holds the first motion
    if (motion >= m.back().threshold) {
        first = second = m.size() - 1;
        return;
    }
    // The value is below the last threshold, so this stops in range, and at or above the first, so
    // `second` ends at 1 or more. The threshold found is greater than the one before it, so the
    // division below is never by zero.
    while (m[second].threshold <= motion)
        ++second;
    first = second - 1;
    weight = (motion - m[first].threshold) / (m[second].threshold - m[first].threshold);
}

// Length of one pass, which depends on the motion value when the state has a motion parameter.
// AdvanceLayer divides by it to turn time into passes.
double Animator::StateLength(const AnimatorState& s, float motion) const {
    if (s.motionParameterIndex < 0) return s.length;
    if (s.blendsMotions) {
        size_t a = 0;
        size_t b = 0;
        float w = 0;
        BlendedMotions(s, motion, a, b, w);
        // Blended motions share one length: 1 and 0.6 at weight 0.25 give 0.9, so both run through
        // their pass together.
        return s.motions[a].length + (s.motions[b].length - s.motions[a].length) * w;
    }
    // Without blending, the motion whose threshold lies nearest sets the length. It uses the
    // parameter as it stands rather than `motion`, and the earlier motion wins a tie.
    const float value = MotionTarget(s);
    const AnimatorMotion* nearest = &s.motions.front();
    for (const AnimatorMotion& m : s.motions)
        if (std::abs(m.threshold - value) < std::abs(nearest->threshold - value)) nearest = &m;
    return nearest->length;
}

AnimatorStateInfo Animator::InfoOf(size_t layer, int state, double time) const {
    const AnimatorState& s = bound_->layers[layer].states[static_cast<size_t>(state)];
    const LayerPlayback& l = layers_[layer];
    AnimatorStateInfo info;
    info.nameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = static_cast<float>(time);
    // The current state is measured with its live motion value, the fading one with the value it
    // had when it was left.
    info.length = static_cast<float>(StateLength(s, state == l.state ? l.motion : l.previousMotion));
    info.speed = static_cast<float>(StateRate(s));
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    const LayerPlayback* l = FindLayer(layer, "GetCurrentStateInfo");
    return l ? InfoOf(static_cast<size_t>(layer), l->state, l->time) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetPreviousStateInfo(int layer) const {
    const LayerPlayback* l = FindLayer(layer, "GetPreviousStateInfo");
    // Outside a transition there is no previous state, and the caller gets an empty info.
    return l && l->previous >= 0 ? InfoOf(static_cast<size_t>(layer), l->previous, l->previousTime)
                                 : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    const LayerPlayback* l = FindLayer(layer, "IsInTransition");
    return l && l->previous >= 0;
}

float Animator::GetTransitionProgress(int layer) const {
    const LayerPlayback* l = FindLayer(layer, "GetTransitionProgress");
    // StartState sets `previous` only for a positive blend time, so the duration is not zero here.
    return l && l->previous >= 0 ? Clamp01(l->blendElapsed / l->blendDuration) : 0.f;
}

int Animator::GetLayerCount() const {
    // Binds first, so the count belongs to the controller set now; 0 when it cannot be used.
    Sync();
    return static_cast<int>(layers_.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
    const AnimatorController* c = Sync();
    if (!c) return -1;
    for (size_t i = 0; i < c->layers.size(); ++i)
        if (c->layers[i].name == name) return static_cast<int>(i);
    // Unlike the calls that take an index, an unknown name gives -1 without a warning.
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    const LayerPlayback* l = FindLayer(layer, "GetLayerWeight");
    return l ? l->weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The weight of layer 0 is stored too, but ApplyClips poses that layer in full whatever it
    // says.
    if (FindLayer(layer, "SetLayerWeight")) layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

// --- Playback ----------------------------------------------------------------------------------

void Animator::Advance(float dt) {
    if (!Sync()) return;
    // A negative or NaN speed freezes the layers instead of running them backwards.
    const double scaled = static_cast<double>(dt) * (speed > 0 ? speed : 0.f);
    const uint32_t bind = bindCount_;
    for (size_t i = 0; i < layers_.size(); ++i) {
        AdvanceLayer(i, scaled);
        // A handler fired by this layer may have set another controller or disabled the animator.
        // The remaining layers then belong to a different playback, or should no longer move.
        if (bindCount_ != bind || !IsActiveAndEnabled()) return;
    }
}

// One step of a layer, in a fixed order: motion value, time, fade, events, then transitions.
// `def`, `l` and `s` refer into the bound controller and layers_, so nothing may use them once
// FireEvents has returned false.
void Animator::AdvanceLayer(size_t layer, double dt) {
    const AnimatorLayer& def = bound_->layers[layer];
    LayerPlayback& l = layers_[layer];
    const AnimatorState& s = def.states[static_cast<size_t>(l.state)];
    const double from = l.time;
    if (s.blendsMotions) {
        const float target = MotionTarget(s);
        // Closes part of the gap to the parameter: a step of 0.1 with motionDamp 0.5 covers a
        // fifth of it. The cap at 1 keeps a long step from overshooting, and without damping the
        // value jumps there.
        const double follow = s.motionDamp > 0 ? std::min(1.0, dt / s.motionDamp) : 1.0;
        l.motion += static_cast<float>((target - l.motion) * follow);
        if (!std::isfinite(l.motion)) l.motion = 0;
    }
    // Time is counted in passes: a step of 0.1 at rate 2 on a length of 0.5 adds 0.4. The whole
    // part counts the loops finished and the fraction is the place in the clip.
    double to = from + dt * StateRate(s) / StateLength(s, l.motion);
    if (!s.loop) to = std::min(to, 1.0);
    l.time = to;
    // Taken and cleared before any handler runs, so a state that a handler starts keeps its own
    // flag for the next step.
    const bool includeStart = l.fresh;
    l.fresh = false;

    if (l.previous >= 0) {
        l.blendElapsed += static_cast<float>(dt);
        if (l.blendElapsed >= l.blendDuration) {
            l.previous = -1;
        } else {
            // The fading state plays on at its own rate with its motion value held, but fires no
            // more events.
            const AnimatorState& p = def.states[static_cast<size_t>(l.previous)];
            l.previousTime += dt * StateRate(p) / StateLength(p, l.previousMotion);
            if (!p.loop) l.previousTime = std::min(l.previousTime, 1.0);
        }
    }

    if (!FireEvents(layer, from, to, includeStart)) return;
    // A transition under way runs to its end before the next one is looked for.
    if (l.previous >= 0) return;
    // Transitions from any state are tried before the state's own, each in list order. The first
    // that passes is taken, so a layer changes state here at most once per step.
    for (const std::vector<int>* list : {&def.fromAnyState, &s.outgoing}) {
        for (int index : *list) {
            const AnimatorTransition& t = def.transitions[static_cast<size_t>(index)];
            // A negative fromIndex means any state. Without this test, such a transition would
            // restart its own target on every step for as long as its conditions hold.
            if (t.fromIndex < 0 && t.toIndex == l.state && !t.canTransitionToSelf) continue;
            if (t.hasExitTime && !ExitTimeReached(t, s, from, to)) continue;
            if (!ConditionsHold(t)) continue;
            TakeTransition(layer, t);
            return;
        }
    }
}

bool Animator::FireEvents(size_t layer, double from, double to, bool includeStart) {
    const AnimatorState& s = bound_->layers[layer].states[static_cast<size_t>(layers_[layer].state)];
    // Returns false when a handler replaced the state or the binding or disabled the animator,
    // telling AdvanceLayer to stop. Otherwise it returns true, whether or not anything fired.
    if (s.events.empty() || to < from) return true;
    const uint32_t epoch = layers_[layer].epoch;
    const uint32_t bind = bindCount_;
    // Event k + e.time of pass k fires when the step passes over it.
    const auto last = s.loop ? static_cast<int64_t>(std::floor(to)) : 0;
    // Keeps only the latest passes of a huge step: from 0.2 to 40.5, passes 25 to 40 are visited
    // and the earlier ones are dropped. A state that does not loop has pass 0 alone.
    const auto first =
        std::max(s.loop ? static_cast<int64_t>(std::floor(from)) : 0, last - kMaxPassesPerUpdate + 1);
    // A step from 0.8 to 2.1 with an event at 0.5 skips 0.5 as past, fires at 1.5 and stops at
    // 2.5.
    for (int64_t pass = first; pass <= last; ++pass) {
        for (const AnimationEvent& e : s.events) {
            const double at = static_cast<double>(pass) + e.time;
            // Leaving the loop here relies on the events being sorted by time.
            if (at > to) break;
            // The step covers the times after `from` up to and including `to`, so an event on the
            // border of two steps fires once. For the same reason a state resting at its end does
            // not repeat an event placed at 1.
            if (at < from || (at == from && !includeStart)) continue;
            CallEvent(s, e);
            // Checked after each event, before `s` and the event list are touched again.
            if (bindCount_ != bind || layers_[layer].epoch != epoch || !IsActiveAndEnabled()) return false;
        }
    }
    return true;
}

void Animator::CallEvent(const AnimatorState& state, const AnimationEvent& e) {
    // Every component of the object that has an operation of this name is called, not just the
    // first. The argument is chosen by what each one's operation takes.
    GameObject& go = GetGameObject();
    bool delivered = false;
    // By index: a handler may add components.
    for (size_t i = 0; i < go.GetComponents().size(); ++i) {
        Component& c = *go.GetComponents()[i];
        const TypeInfo* type = TypeRegistry::Get().TypeOf(c);
        if (!type) continue;
        if (const TypeInfo::OperationHit hit = type->FindOperation(e.function)) {
            hit.Call(c, EventArg(e, hit.operation->arg));
            delivered = true;
        }
    }
    // The key leaves out the object, so figures sharing a controller log a missing operation once
    // per state and function.
    if (!delivered &&
        AnimationSystem::Get().FirstReport(bound_->GetName() + "\nevent\n" + state.name + "\n" + e.function))
        Log::Error(
            "Animator on \"{}\": event \"{}\" of state \"{}\" (controller \"{}\"): no component has that "
            "operation",
            go.GetPath(), e.function, state.name, bound_->GetName());
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double from,
                               double to) const {
    const double exit = t.exitTime;
    // With exit 0.75, a step from 0.9 to 1.8 passes 1.75 and counts, while one from 0.9 to 1.7
    // does not. A step starting exactly on an exit point waits for the next one.
    if (s.loop && exit < 1) {
        // Recurs every loop: the first exit point after `from` must be within this step.
        return std::floor(from - exit) + 1 + exit <= to;
    }
    // On a looping state an exit time of 1 or more counts total passes: 2.5 is reached after two
    // and a half loops and stays reached. Without looping the time stops at 1, so a later exit is
    // pulled back to 1 and can still be met.
    return to >= (s.loop ? exit : std::min(exit, 1.0));
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold; a transition without conditions passes at once.
    for (const AnimatorCondition& c : t.conditions) {
        const size_t index = static_cast<size_t>(c.parameterIndex);
        const Value& v = values_[index];
        // Comparisons are made in float, so bools and triggers compare as 0 or 1. Ints beyond
        // 16777216 may be rounded before the comparison.
        const float number = bound_->parameters[index].type == AnimatorParameterType::Float
                                 ? v.number
                                 : static_cast<float>(v.integer);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v.integer != 0;
                break;
            case AnimatorConditionMode::IfNot:
                holds = v.integer == 0;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = number != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::TakeTransition(size_t layer, const AnimatorTransition& t) {
    // Clears just the triggers this transition tested; other triggers that are set keep waiting.
    // This happens only once the transition is taken, so one that fails a test uses nothing up.
    for (const AnimatorCondition& c : t.conditions) {
        const size_t index = static_cast<size_t>(c.parameterIndex);
        if (bound_->parameters[index].type == AnimatorParameterType::Trigger) values_[index].integer = 0;
    }
    StartState(layer, t.toIndex, 0, t.duration);
}

// --- IK ----------------------------------------------------------------------------------------

void Animator::RunIKPass() {
    // Cleared before posing, so the system does not ask for this pose again. The notes in ikSets_
    // start afresh and from here on describe this pass.
    poseOwed_ = false;
    ikSets_.clear();
    const AnimatorController* c = Sync();
    if (!c) return;
    // Clips pose the bones first, so the IK bends limbs from this update's pose.
    UndoIK();
    ApplyClips();
    // A handler may rebind the controller, after which `c` and its layers must not be read; the
    // check after each callback leaves the loop in that case.
    const uint32_t bind = bindCount_;
    bool asked = false;
    for (size_t i = 0; i < c->layers.size(); ++i) {
        if (!c->layers[i].ikPass) continue;
        asked = true;
        // NoteIK stamps this layer on the goals set during the callback; -1 afterwards marks calls
        // made between passes.
        ikLayer_ = static_cast<int>(i);
        GetGameObject().SendAnimatorIK(ikLayer_);
        if (bindCount_ != bind || !IsActiveAndEnabled()) break;
    }
    ikLayer_ = -1;
    // Solved once after all layers have spoken, so a later layer's values replace those of an
    // earlier one. Goals are not reset here: a weight set in one pass still acts in the next until
    // it is changed.
    if (asked && IsActiveAndEnabled()) ApplyIK();
}

const IKLimb& Animator::LimbOf(AvatarIKGoal goal) const {
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return rig.leftFoot;
        case AvatarIKGoal::RightFoot:
            return rig.rightFoot;
        case AvatarIKGoal::LeftHand:
            return rig.leftHand;
        case AvatarIKGoal::RightHand:
            // Goes to the return at the end, which also answers for a value outside the
            // enumeration.
            break;
    }
    return rig.rightHand;
}

namespace {

/// Why a limb cannot be bent, or nullptr when it can (or is left empty on purpose).
const char* LimbFault(const IKLimb& limb) {
    const Transform* upper = limb.upper.Get();
    const Transform* lower = limb.lower.Get();
    const Transform* end = limb.end.Get();
    // A limb left wholly empty is allowed, and ApplyIK passes over it. One filled in part is
    // reported as a mistake.
    if (!upper && !lower && !end) return nullptr;
    if (!upper || !lower || !end) return "needs all of upper, lower and end, or none";
    if (lower == upper || end == lower || !lower->IsChildOf(*upper) || !end->IsChildOf(*lower))
        return "is not a chain: lower must lie under upper, and end under lower";
    return nullptr;
}

}  // namespace

void Animator::Validate(LoadContext& ctx) {
    // Failures are placed under "rig" and the limb's field name. The check stops at the first
    // faulty limb.
    LoadScope scope(ctx, "rig");
    const std::pair<const char*, const IKLimb*> limbs[] = {
        {"leftFoot", &rig.leftFoot}, {"rightFoot", &rig.rightFoot}, {"leftHand", &rig.leftHand},
        {"rightHand", &rig.rightHand}};
    for (const auto& [name, limb] : limbs)
        if (const char* fault = LimbFault(*limb)) {
            ctx.FailAt(name, fault);
            return;
        }
}

void Animator::UndoIK() {
    // Every update starts from the bones' own pose: the IK's result never feeds the next one.
    for (size_t i = 0; i < limbRest_.size(); ++i) {
        // ApplyIK stored these rotations just before solving. They must go back before the clips
        // are applied: a bone that no clip moves would otherwise keep its bent rotation and be
        // bent further in every pass.
        RestPose& rest = limbRest_[i];
        if (!rest.moved) continue;
        rest.moved = false;
        const IKLimb& limb = LimbOf(static_cast<AvatarIKGoal>(i));
        Transform* bones[3] = {limb.upper.Get(), limb.lower.Get(), limb.end.Get()};
        for (size_t b = 0; b < 3; ++b)
            if (bones[b]) bones[b]->SetLocalRotation(rest.local[b]);
    }
    if (headRest_.moved) {
        headRest_.moved = false;
        if (Transform* head = rig.head.Get()) head->SetLocalRotation(headRest_.local[0]);
    }
}

// Gives the cached bone lookups of a clip, searching the hierarchy only on first use or after the
// clip has changed. The entry is matched by address, generation and bone count.
Animator::ClipBones& Animator::BonesOf(const AnimationClip& clip) {
    for (ClipBones& c : clipBones_)
        if (c.clip == &clip && c.generation == clip.Generation() && c.bones.size() == clip.bones.size())
            return c;
    ClipBones* entry = nullptr;
    for (ClipBones& c : clipBones_)
        if (c.clip == &clip) entry = &c;  // reloaded: looked up again
    // A changed clip takes over its old entry, so reloading does not make the cache grow.
    if (!entry) entry = &clipBones_.emplace_back();
    *entry = ClipBones{};
    entry->clip = &clip;
    entry->generation = clip.Generation();
    entry->cursors.assign(clip.bones.size(), 0);
    const Transform& root = GetGameObject().GetTransform();
    for (const ClipBone& bone : clip.bones) {
        Transform* found = root.Find(bone.bone);
        if (!found)
            WarnOnce("clip bone " + bone.bone,
                     fmt::format("Animator on \"{}\": no bone \"{}\" for a clip; left alone",
                                 GetGameObject().GetPath(), bone.bone));
        // A missing bone is stored as an empty reference, which keeps the index in step with
        // clip.bones.
        entry->bones.emplace_back(found);
        // A branch is the direct child of the animator's object that a bone lies under. Bones
        // under the same child share one entry, so SampleClip can test visibility per branch
        // instead of per bone. A missing bone is given branch 0, which has no effect as it is
        // skipped when sampling.
        uint32_t branch = 0;
        if (found) {
            const Transform* top = found;
            // Climbs until the parent is the root, so the bone found must lie below the root and
            // not be the root itself.
            while (top->GetParent() != &root)
                top = top->GetParent();
            GameObject* go = &top->GetGameObject();
            while (branch < entry->branches.size() && entry->branches[branch].Get() != go)
                ++branch;
            if (branch == entry->branches.size()) entry->branches.emplace_back(go);
        }
        entry->branchOf.push_back(branch);
    }
    return *entry;
}

void Animator::SampleClip(std::vector<BonePose>& out, const AnimationClip& clip, float t) {
    // Appends one rotation for each bone that exists and lies in an active branch, so `out` must
    // be cleared by the caller.
    ClipBones& bound = BonesOf(clip);
    // A figure's unused looks (skins switched off) are not posed until they show; the bones to
    // pose are listed again only when a look is switched.
    bool changed = !bound.listed;
    bound.branchShown.resize(bound.branches.size());
    for (size_t b = 0; b < bound.branches.size(); ++b) {
        const GameObject* go = bound.branches[b].Get();
        const char shown = go && go->IsActiveInHierarchy() ? 1 : 0;
        if (bound.branchShown[b] != shown) {
            bound.branchShown[b] = shown;
            changed = true;
        }
    }
    // Needed on first use as well as after a switch: with all branches inactive nothing differs
    // from the zeros above, and only `listed` shows that no list was made yet.
    if (changed) {
        bound.listed = true;
        bound.shownBones.clear();
        for (size_t i = 0; i < clip.bones.size(); ++i)
            if (!bound.branches.empty() && bound.branchShown[bound.branchOf[i]])
                bound.shownBones.push_back(static_cast<uint32_t>(i));
    }
    for (const uint32_t i : bound.shownBones)
        if (Transform* bone = bound.bones[i].Get())
            out.push_back({bone, AnimationClip::Sample(clip.bones[i], t, bound.cursors[i]), true});
}

// Moves the pose `into` towards `to` by `weight`, treating a bone that one of them lacks as
// unrotated. At 0.25, a bone in both goes a quarter of the way, one only in `to` gets a quarter of
// its rotation, and one only in `into` loses a quarter.
void Animator::Mix(std::vector<BonePose>& into, const std::vector<BonePose>& to, float weight) {
    const glm::quat rest(1, 0, 0, 0);
    // The search and the final fade cover only the entries present at the start; bones appended on
    // the way have their weight already.
    const size_t before = into.size();
    for (BonePose& p : into)
        p.mixed = false;
    for (const BonePose& target : to) {
        BonePose* found = nullptr;
        for (size_t i = 0; i < before && !found; ++i)
            if (into[i].bone == target.bone) found = &into[i];
        if (found) {
            found->rotation = glm::slerp(found->rotation, target.rotation, weight);
            found->mixed = true;
        } else {
            into.push_back({target.bone, glm::slerp(rest, target.rotation, weight), true});
        }
    }
    for (size_t i = 0; i < before; ++i)
        if (!into[i].mixed) into[i].rotation = glm::slerp(into[i].rotation, rest, weight);
}

void Animator::SampleState(std::vector<BonePose>& out, const AnimatorState& s, double t, float motion) {
    out.clear();
    // A looping time keeps its fraction, 2.25 becoming 0.25, while others are held between 0 and
    // 1.
    const float at = static_cast<float>(s.loop ? t - std::floor(t) : std::clamp(t, 0.0, 1.0));
    if (!s.blendsMotions) {
        if (const AnimationClip* clip = s.clip.Get()) SampleClip(out, *clip, at);
        return;
    }
    size_t a = 0;
    size_t b = 0;
    float w = 0;
    BlendedMotions(s, motion, a, b, w);
    // Both motions are sampled at the same fraction of their pass, whatever their own lengths, so
    // that matching moments line up.
    if (const AnimationClip* clip = s.motions[a].clip.Get()) SampleClip(out, *clip, at);
    if (w <= 0 || a == b) return;
    // The second motion needs a buffer of its own: `out` may be either pose_ or fadingPose_, and
    // both are in use during a transition.
    motionPose_.clear();
    if (const AnimationClip* clip = s.motions[b].clip.Get()) SampleClip(motionPose_, *clip, at);
    Mix(out, motionPose_, w);
}

void Animator::ApplyClips() {
    // Layers are written in order, each over the result of those before it.
    for (size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& def = bound_->layers[i];
        const LayerPlayback& l = layers_[i];
        const float weight = i == 0 ? 1.f : l.weight;
        if (weight <= 0) continue;
        SampleState(pose_, def.states[static_cast<size_t>(l.state)], l.time, l.motion);
        const std::vector<BonePose>* pose = &pose_;
        if (l.previous >= 0) {
            const float blend =
                l.blendDuration > 0 ? std::clamp(l.blendElapsed / l.blendDuration, 0.f, 1.f) : 1.f;
            // Once the blend is complete the old state is not sampled at all.
            if (blend < 1) {
                SampleState(fadingPose_, def.states[static_cast<size_t>(l.previous)], l.previousTime,
                            l.previousMotion);
                // The old pose is the one changed, moving towards the new one by the blend, so the
                // result ends up in fadingPose_.
                Mix(fadingPose_, pose_, blend);
                pose = &fadingPose_;
            }
        }
        for (const BonePose& p : *pose) {
            // At partial weight the layer blends from the rotation the bone has now, which is what
            // the lower layers have just written. For a bone they leave alone, that is its
            // rotation from before this pass.
            const glm::quat q = weight >= 1 ? p.rotation : glm::slerp(p.bone->GetLocalRotation(), p.rotation, weight);
            // A bone held still keeps its transform (and those below it) clean.
            if (std::memcmp(&q, &p.bone->GetLocalRotation(), sizeof q) != 0) p.bone->SetLocalRotation(q);
        }
    }
}

void Animator::ApplyIK() {
    // The index is also the goal's enumeration value and the slot in limbRest_, which UndoIK
    // relies on to find the same limb again.
    for (size_t i = 0; i < ikGoals_.size(); ++i) {
        const auto goal = static_cast<AvatarIKGoal>(i);
        const IKLimb& limb = LimbOf(goal);
        Transform* upper = limb.upper.Get();
        Transform* lower = limb.lower.Get();
        Transform* end = limb.end.Get();
        if (!upper || !lower || !end) continue;
        // Files are checked on load; a rig set up in code is checked here.
        if (const char* fault = LimbFault(limb)) {
            // One line per animator: after the first faulty limb, others are skipped silently.
            if (!reportedRig_)
                Log::Error("Animator on \"{}\": the IK limb {}, {}, {} {}; left alone", GetGameObject().GetPath(),
                           upper->GetName(), lower->GetName(), end->GetName(), fault);
            reportedRig_ = true;
            continue;
        }
        RestPose& rest = limbRest_[i];
        Transform* bones[3] = {upper, lower, end};
        // Must be read before solving, as SolveLimb turns these bones. UndoIK puts the values back
        // at the start of the next pass.
        for (size_t b = 0; b < 3; ++b) rest.local[b] = bones[b]->GetLocalRotation();
        const IKGoal& g = ikGoals_[i];
        // With both weights at 0 the solver is not called, and UndoIK has nothing to restore.
        rest.moved = g.positionWeight > 0 || g.rotationWeight > 0;
        if (rest.moved) IKSolver::SolveLimb(*upper, *lower, *end, g.position, g.positionWeight, g.rotation,
                                            g.rotationWeight);
    }
    if (Transform* head = rig.head.Get()) {
        // The head is a single bone and uses only the first slot of its rest pose.
        headRest_.local[0] = head->GetLocalRotation();
        headRest_.moved = lookAtWeight_ > 0;
        if (headRest_.moved) IKSolver::SolveLookAt(*head, lookAtPosition_, lookAtWeight_);
    }
}

Animator::IKGoal* Animator::Goal(AvatarIKGoal goal) {
    const auto index = static_cast<size_t>(goal);
    // A value outside the enumeration gives nullptr; setters then do nothing and getters return
    // their defaults.
    return index < ikGoals_.size() ? &ikGoals_[index] : nullptr;
}

const Animator::IKGoal* Animator::Goal(AvatarIKGoal goal) const {
    return const_cast<Animator*>(this)->Goal(goal);
}

void Animator::NoteIK(AnimatorIKSet::Channel channel, AvatarIKGoal goal) {
    // Records which layer set which channel. RunIKPass empties the list at the start of each pass,
    // so entries made between passes last only until then.
    ikSets_.push_back({ikLayer_, channel, goal});
}

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& position) {
    if (IKGoal* g = Goal(goal)) {
        g->position = position;
        NoteIK(AnimatorIKSet::Channel::Position, goal);
    }
}

void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation) {
    if (IKGoal* g = Goal(goal)) {
        g->rotation = rotation;
        NoteIK(AnimatorIKSet::Channel::Rotation, goal);
    }
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    if (IKGoal* g = Goal(goal)) {
        // Kept within 0 to 1, with NaN becoming 0, so a bad weight leaves the limb as the clips
        // posed it.
        g->positionWeight = Clamp01(weight);
        NoteIK(AnimatorIKSet::Channel::PositionWeight, goal);
    }
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (IKGoal* g = Goal(goal)) {
        g->rotationWeight = Clamp01(weight);
        NoteIK(AnimatorIKSet::Channel::RotationWeight, goal);
    }
}

void Animator::SetLookAtPosition(const glm::vec3& position) {
    lookAtPosition_ = position;
    // Looking at a point involves no limb; the goal only fills the entry's third field.
    NoteIK(AnimatorIKSet::Channel::LookAtPosition, AvatarIKGoal::LeftFoot);
}

void Animator::SetLookAtWeight(float weight) {
    lookAtWeight_ = Clamp01(weight);
    NoteIK(AnimatorIKSet::Channel::LookAtWeight, AvatarIKGoal::LeftFoot);
}

glm::vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g ? g->position : glm::vec3(0);
}

glm::quat Animator::GetIKRotation(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g ? g->rotation : glm::quat(1, 0, 0, 0);
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g ? g->positionWeight : 0.f;
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g ? g->rotationWeight : 0.f;
}

glm::vec3 Animator::GetLookAtPosition() const {
    return lookAtPosition_;
}

float Animator::GetLookAtWeight() const {
    return lookAtWeight_;
}

SKY_RECORD(IKLimb) {
    type.Field("upper", &IKLimb::upper).Field("lower", &IKLimb::lower).Field("end", &IKLimb::end);
}

SKY_RECORD(AnimatorRig) {
    // Validate reports faults under these same limb names, so the two lists must stay in step.
    type.Field("leftFoot", &AnimatorRig::leftFoot)
        .Field("rightFoot", &AnimatorRig::rightFoot)
        .Field("leftHand", &AnimatorRig::leftHand)
        .Field("rightHand", &AnimatorRig::rightHand)
        .Field("head", &AnimatorRig::head);
}

SKY_REGISTER(Animator, sky::Component) {
    // The casts choose the overloads that take a name. CallEvent visits all components of the
    // object, this animator among them, so a clip event can set or reset a trigger.
    type.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("rig", &Animator::rig)
        .Field("poseInterval", &Animator::poseInterval)
        .Op("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
        .Op("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger));
}

}  // namespace sky
