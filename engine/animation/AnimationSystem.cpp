#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSight.h"
#include "engine/core/World.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<AnimationSystem>(ModuleOrder::kAnimation);
/// How many animators ahead of the one advancing its playback is fetched (its object twice as far).
constexpr size_t kFetchAhead = 4;
}  // namespace

void AnimationSystem::FetchObject(const Animator* a) {
    if (!a) return;
    // The controller field, and the binding and playback fields further on.
    __builtin_prefetch(&a->controller);
    __builtin_prefetch(&a->bound_);
    __builtin_prefetch(&a->bindCount_);
}

void AnimationSystem::FetchPlayback(const Animator* a) {
    if (!a) return;
    __builtin_prefetch(a->layers_.data());
    __builtin_prefetch(a->values_.data());
}

void AnimationSystem::Animate(float dt) {
    // Events and IK callbacks may enable or disable animators: the ones enabled meanwhile wait
    // for the next frame, disabled ones leave an empty slot until the end.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        // The figures lie all over memory: asking for the next ones early hides most of the wait.
        if (i + 2 * kFetchAhead < count) FetchObject(animators_[i + 2 * kFetchAhead]);
        if (i + kFetchAhead < count) FetchPlayback(animators_[i + kFetchAhead]);
        if (Animator* a = animators_[i]) a->Advance(dt);
    }
    ++frame_;
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        if (a->sight_) {
            a->poseOwed_ = true;
            continue;
        }
        // Figures posed less often take turns, so their cost spreads over the frames; one coming
        // back into sight is posed at once.
        if (a->poseOwed_ || a->poseInterval <= 1 || (frame_ + i) % static_cast<uint64_t>(a->poseInterval) == 0)
            a->RunIKPass();
    }
    if (removed_ > 0) Compact();
}

void AnimationSystem::Render() {
    if (!drawn_) return;
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->sight_ || !a->poseOwed_ || !a->sight_->InSight()) continue;
        a->sight_ = nullptr;
        a->RunIKPass();
    }
    if (removed_ > 0) Compact();
}

void AnimationSystem::Register(Animator& animator) {
    if (animator.systemIndex_ >= 0) return;
    animator.systemIndex_ = static_cast<int32_t>(animators_.size());
    animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    if (animator.systemIndex_ < 0) return;
    animators_[static_cast<size_t>(animator.systemIndex_)] = nullptr;
    animator.systemIndex_ = -1;
    ++removed_;
}

void AnimationSystem::Compact() {
    size_t kept = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->systemIndex_ = static_cast<int32_t>(kept);
        animators_[kept++] = a;
    }
    animators_.resize(kept);
    removed_ = 0;
}

bool AnimationSystem::FirstReport(const std::string& key) {
    return reported_.insert(key).second;
}

}  // namespace sky
