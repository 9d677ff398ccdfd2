#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/ModuleCatalog.h"

namespace sky {

class Animator;

/// Runs every enabled animator once per frame on scaled time: state times, animation events and
/// transitions first, then the posing and IK pass of each animator (every `poseInterval` frames,
/// never while it is marked unseen, and at once when it is seen again).
class AnimationSystem final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static AnimationSystem& Get() { return *ModuleSlot<AnimationSystem>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static AnimationSystem* TryGet() { return ModuleSlot<AnimationSystem>::instance; }

    /// Advances every animator by the frame's scaled time, then runs their IK passes.
    void Animate(float dt) override;
    /// Just before drawing: poses the figures left unposed as unseen whose sight now finds them in
    /// view (the camera moves after the animation step).
    void Render() override;
    /// Whether frames are drawn (set by the drawing module); only then are unseen figures checked
    /// again before drawing.
    void SetDrawn(bool drawn) { drawn_ = drawn; }

    /// Animators join while enabled (OnEnable / OnDisable); one enabled during Animate waits for
    /// the next frame.
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    /// Number of enabled animators.
    [[nodiscard]] size_t GetAnimatorCount() const { return animators_.size() - removed_; }

    /// True the first time `key` is reported in this run, so a repeated fault logs one line.
    bool FirstReport(const std::string& key);

private:
    void Compact();
    /// Starts loading what an animator's update reads first: its object, then its playback.
    static void FetchObject(const Animator* a);
    static void FetchPlayback(const Animator* a);

    std::vector<Animator*> animators_;
    size_t removed_ = 0;  // empty slots, dropped after the next update
    uint64_t frame_ = 0;
    bool drawn_ = false;
    std::unordered_set<std::string> reported_;
};

}  // namespace sky
