#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {

class AnimatorController;
class AnimatorSight;
struct AnimationEvent;
struct AnimatorState;
struct AnimatorTransition;
struct ClipBone;
class AnimationClip;

/// Limb goals of the IK pass.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// A limb the IK pass bends: the upper and lower bones and the end (hand or foot), each a
/// descendant of the one before. A limb with any bone empty is left alone.
struct IKLimb {
    Ref<Transform> upper;
    Ref<Transform> lower;
    Ref<Transform> end;
};

/// The bones the IK pass moves; the head turns alone for the look-at.
struct AnimatorRig {
    IKLimb leftFoot;
    IKLimb rightFoot;
    IKLimb leftHand;
    IKLimb rightHand;
    Ref<Transform> head;
};

/// What one layer plays, as game code reads it.
struct AnimatorStateInfo {
    /// Animator::StringToHash of the state name; 0 when nothing plays.
    int nameHash = 0;
    /// Hash of "Layer.State".
    int fullPathHash = 0;
    /// 1 per play-through of the clip; keeps growing on a looping state, stops at 1 otherwise.
    float normalizedTime = 0;
    /// Clip length in seconds.
    float length = 0;
    /// Current playback rate of the state (its speed times its speed parameter).
    float speed = 0;
    /// Whether the state loops.
    bool loop = false;

    /// True for the state's name or its "Layer.State" path.
    [[nodiscard]] bool IsName(std::string_view name) const;
};

/// One IK setter call made during an IK pass, in call order.
struct AnimatorIKSet {
    /// The value a call set.
    enum class Channel { Position, Rotation, PositionWeight, RotationWeight, LookAtPosition, LookAtWeight };
    /// Layer whose pass made the call (-1 outside a pass).
    int layer = -1;
    /// Which value was set.
    Channel channel = Channel::Position;
    /// Limb of a position, rotation or weight call (unused by the look-at channels).
    AvatarIKGoal goal = AvatarIKGoal::LeftFoot;
};

/// Plays an AnimatorController on its object: parameters, per-layer state machines with timed
/// transitions, animation events called by name, and IK goals gathered once per update and then
/// applied to the `rig`: each limb goal with a weight bends its limb (two-bone IK), the look-at
/// turns the head. The bones' own pose (as authored, or as set while no goal moved them) is where
/// every IK update starts from, so a weight blends from that pose and a weight of 0 gives it back.
///
/// Each update, per layer: the current state's normalized time grows by dt x speed x state rate
/// / clip length; the events it passes fire once per loop pass (only the current state's, not
/// those of a state fading out); then, unless a blend is under way, the transitions from any
/// state and then those of the current state are checked in file order and the first that holds
/// is taken, consuming its triggers. Blend durations are seconds. Before the IK pass, the states'
/// clips pose the bones they name: the current state's clip, slerped from the fading state's over
/// the blend, layers above the first mixed in by their weight.
///
/// Play and CrossFade act at once: the current state is the destination from the call on (and,
/// during a transition, the state being faded out is the previous state). Without a normalized
/// time, asking for the state already playing keeps it running; with one, the state (re)starts
/// there. A disabled animator keeps its pose and time and fires nothing; parameters may still be
/// set. Unknown names log one warning each and have no effect.
class Animator final : public Component {
public:
    /// The controller to play; may be swapped at run time (parameters and states restart).
    Ref<AnimatorController> controller;
    /// Playback rate of every layer; below 0 counts as 0.
    float speed = 1;
    /// Configured: the bones the IK goals move; may be left empty.
    AnimatorRig rig;
    /// The bones are posed (clips and IK) every this many frames, 1 or less for every frame, for a
    /// figure the player sees only from afar; time, events and transitions still run every frame.
    int poseInterval = 1;

    /// Marks the figure as out of sight (off the view and too far for its shadow to fall in it)
    /// for `sight`, set each frame by whoever knows the view; nullptr marks it seen. While unseen
    /// its bones are not posed at all; once seen again they are posed at the next animation step,
    /// or just before that frame is drawn when `sight` finds it in sight by then.
    void SetUnseen(const AnimatorSight* sight) { sight_ = sight; }
    /// True while marked out of sight.
    [[nodiscard]] bool IsUnseen() const { return sight_ != nullptr; }

    /// "No normalized time given" for Play and CrossFade.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    /// Id of a parameter or state name, stable across runs (FNV-1a).
    [[nodiscard]] static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    // Parameters, by name or by StringToHash id. A call for a parameter of another type is ignored.
    /// Sets a bool parameter.
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    /// Sets a float parameter.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    /// Sets an int parameter.
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    /// Sets a trigger; it stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    /// Clears a trigger.
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    /// A bool's value, or whether a trigger is set; false when unknown.
    [[nodiscard]] bool GetBool(std::string_view name) const;
    [[nodiscard]] bool GetBool(int id) const;
    /// A float's value; 0 when unknown.
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] float GetFloat(int id) const;
    /// An int's value; 0 when unknown.
    [[nodiscard]] int GetInteger(std::string_view name) const;
    [[nodiscard]] int GetInteger(int id) const;

    /// Switches a layer (-1: the first layer that has the state) to a state at once.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = kKeepTime);
    void Play(int stateNameHash, int layer = 0, float normalizedTime = kKeepTime);
    /// Like Play, but the old state fades out over `durationSeconds`.
    void CrossFade(std::string_view stateName, float durationSeconds, int layer = 0,
                   float normalizedTime = kKeepTime);
    void CrossFade(int stateNameHash, float durationSeconds, int layer = 0, float normalizedTime = kKeepTime);

    /// The state a layer plays (the destination while in a transition).
    [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The state fading out during a transition; empty (nameHash 0) otherwise.
    [[nodiscard]] AnimatorStateInfo GetPreviousStateInfo(int layer) const;
    /// True while a state fades out on the layer.
    [[nodiscard]] bool IsInTransition(int layer) const;
    /// 0..1 through the current transition; 0 outside one.
    [[nodiscard]] float GetTransitionProgress(int layer) const;
    /// Layers of the controller; 0 without one.
    [[nodiscard]] int GetLayerCount() const;
    /// Index of the layer with that name, or -1.
    [[nodiscard]] int GetLayerIndex(std::string_view name) const;
    /// Blend weight of a layer, starting from the controller's.
    [[nodiscard]] float GetLayerWeight(int layer) const;
    /// Clamped to 0..1.
    void SetLayerWeight(int layer, float weight);

    // IK goals, set by components in OnAnimatorIK and kept until set again. Weights clamp to 0..1.
    /// World position a limb reaches for.
    void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    /// World rotation a limb takes.
    void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    /// How much the limb follows its goal position (0 = the animation's pose).
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    /// How much the limb follows its goal rotation.
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    /// World point the head turns towards.
    void SetLookAtPosition(const glm::vec3& position);
    /// How much the head turns towards the look-at point.
    void SetLookAtWeight(float weight);
    /// The goals as last set (origin, identity and weight 0 before that).
    [[nodiscard]] glm::vec3 GetIKPosition(AvatarIKGoal goal) const;
    [[nodiscard]] glm::quat GetIKRotation(AvatarIKGoal goal) const;
    [[nodiscard]] float GetIKPositionWeight(AvatarIKGoal goal) const;
    [[nodiscard]] float GetIKRotationWeight(AvatarIKGoal goal) const;
    [[nodiscard]] glm::vec3 GetLookAtPosition() const;
    [[nodiscard]] float GetLookAtWeight() const;
    /// The IK setter calls of the latest update's IK pass, in call order.
    [[nodiscard]] const std::vector<AnimatorIKSet>& GetIKSets() const { return ikSets_; }

    /// Checks the rig read from a file: each limb all set or all empty, and a chain of descendants.
    void Validate(LoadContext& ctx) override;

protected:
    /// Joins the animation system while enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Value {
        float number = 0;  // floats
        int integer = 0;   // ints, bools and triggers
    };
    struct LayerPlayback {
        int state = 0;
        double time = 0;
        /// Set when the state (re)starts: events at the starting time fire on the next update.
        bool fresh = true;
        /// Counts state starts, so event handlers that switch states stop the old state's events.
        uint32_t epoch = 0;
        int previous = -1;
        double previousTime = 0;
        float blendElapsed = 0;
        float blendDuration = 0;
        float weight = 1;
        /// Where blended motions stand, following the motion parameter; the fading state's too.
        float motion = 0;
        float previousMotion = 0;
    };
    /// A bone's rotation in a pose being built; `mixed` marks the bones the latest mix named.
    struct BonePose {
        Transform* bone = nullptr;
        glm::quat rotation{1, 0, 0, 0};
        bool mixed = false;
    };
    /// A clip's bones under the animator's object, looked up once per clip, each with the child of
    /// the object it lies under (its branch), so a switched-off branch is passed over at once.
    struct ClipBones {
        const AnimationClip* clip = nullptr;
        uint32_t generation = 0;
        std::vector<Ref<Transform>> bones;
        std::vector<uint32_t> branchOf;
        std::vector<Ref<GameObject>> branches;
        /// Per bone: the key its last sample used, where the next one starts looking.
        std::vector<uint32_t> cursors;
        /// Per branch: shown at the last sample; and the bones under the shown ones, in clip order.
        std::vector<char> branchShown;
        std::vector<uint32_t> shownBones;
        bool listed = false;
    };
    struct IKGoal {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    /// The pose a limb's (or the head's) bones had before the IK moved them.
    struct RestPose {
        std::array<glm::quat, 3> local{glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)};
        /// Set while the bones carry the IK's result rather than their own pose.
        bool moved = false;
    };

    /// Advances every layer by scaled seconds: time, events, transitions (AnimationSystem).
    void Advance(float dt);
    /// Asks the object for IK goals for every layer with an IK pass (AnimationSystem).
    void RunIKPass();

    /// The controller being played (null when none or invalid), rebinding after a swap.
    const AnimatorController* Sync() const;
    void AdvanceLayer(size_t layer, double dt);
    /// Calls the events the step passes over; false when a handler switched the state or
    /// disabled the animator.
    bool FireEvents(size_t layer, double from, double to, bool includeStart);
    void CallEvent(const AnimatorState& state, const AnimationEvent& e);
    bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double from, double to) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void TakeTransition(size_t layer, const AnimatorTransition& t);
    void StartState(size_t layer, int state, double time, float blendSeconds);
    void SwitchState(int stateHash, std::string_view name, int layer, float normalizedTime,
                     float blendSeconds, const char* call);
    double StateRate(const AnimatorState& s) const;
    /// Seconds of the state's clip: the one its motion parameter picks, the blend of its blended
    /// motions at `motion`, or its only one.
    double StateLength(const AnimatorState& s, float motion) const;
    /// The value of a state's motion parameter (0 without one).
    float MotionTarget(const AnimatorState& s) const;
    /// The two blended motions either side of `motion` and how far (0..1) it lies from the first.
    static void BlendedMotions(const AnimatorState& s, float motion, size_t& first, size_t& second,
                               float& weight);
    AnimatorStateInfo InfoOf(size_t layer, int state, double time) const;
    /// The parameter's value when it exists and is of one of the `kinds` (bits by type).
    Value* FindValue(int id, std::string_view name, const char* call, int kinds);
    const Value* FindValue(int id, std::string_view name, const char* call, int kinds) const;
    const LayerPlayback* FindLayer(int layer, const char* call) const;
    /// Logs a warning the first time `key` comes up in the run.
    void WarnOnce(const std::string& key, const std::string& text) const;
    void WarnUnbound(const char* call) const;
    IKGoal* Goal(AvatarIKGoal goal);
    const IKGoal* Goal(AvatarIKGoal goal) const;
    void NoteIK(AnimatorIKSet::Channel channel, AvatarIKGoal goal);
    /// Gives the rig's bones back the pose they had before the last IK pass moved them.
    void UndoIK();
    /// Poses the bones from the clips of every layer's states, blending through transitions.
    void ApplyClips();
    /// The pose of a state at normalized time `t` into `out` (bones in inactive objects left out).
    void SampleState(std::vector<BonePose>& out, const AnimatorState& s, double t, float motion);
    /// Appends a clip's pose at clip time `t` to `out`.
    void SampleClip(std::vector<BonePose>& out, const AnimationClip& clip, float t);
    /// Moves `into` a share `weight` of the way to `to`; a bone only one side names blends with
    /// its unturned pose.
    static void Mix(std::vector<BonePose>& into, const std::vector<BonePose>& to, float weight);
    /// The bones a clip names, looked up once per clip (null where a bone is missing).
    ClipBones& BonesOf(const AnimationClip& clip);
    /// Binds every clip of the controller now, with room for its lists: a figure first posed when
    /// it comes into view then allocates nothing in that frame.
    void PrepareClips();
    /// Moves the rig's bones to the goals gathered by this update's IK pass.
    void ApplyIK();
    /// The rig's limb for a goal.
    [[nodiscard]] const IKLimb& LimbOf(AvatarIKGoal goal) const;

    // Playback follows the controller field, so const reads rebind after a swap too.
    mutable const AnimatorController* bound_ = nullptr;
    mutable uint32_t boundGeneration_ = 0;
    mutable std::vector<Value> values_;
    mutable std::vector<LayerPlayback> layers_;
    mutable uint32_t bindCount_ = 0;
    std::array<IKGoal, 4> ikGoals_;
    glm::vec3 lookAtPosition_{0};
    float lookAtWeight_ = 0;
    int ikLayer_ = -1;
    std::vector<AnimatorIKSet> ikSets_;
    std::vector<ClipBones> clipBones_;
    std::vector<BonePose> pose_;
    std::vector<BonePose> fadingPose_;
    std::vector<BonePose> motionPose_;
    std::array<RestPose, 4> limbRest_;
    RestPose headRest_;
    bool reportedRig_ = false;
    const AnimatorSight* sight_ = nullptr;
    /// A pose was skipped while unseen: the next chance poses the bones.
    bool poseOwed_ = false;
    int32_t systemIndex_ = -1;
};

}  // namespace sky
