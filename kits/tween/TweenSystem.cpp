/*
 * Keeps the running tweens in one vector and steps them once per frame in AfterUpdate. Finishing,
 * killing and the death of an owner only mark an entry dead; the erase at the end of AfterUpdate
 * is where entries leave the vector. Indices therefore stay valid while callbacks run, even when
 * these add or kill tweens.
 */
#include "kits/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

namespace sky::tween {
namespace {
const bool kRegistered = ModuleCatalog::Add<TweenSystem>(ModuleOrder::kTween);
}  // namespace

uint32_t TweenSystem::Add(Definition def) {
    tweens_.push_back({nextId_, 0, std::move(def), false});
    return nextId_++;
}

bool TweenSystem::IsRunning(uint32_t id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Running& r) { return r.id == id && !r.dead; });
}

int TweenSystem::RunningCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const Running& r) { return !r.dead; }));
}

void TweenSystem::Finish(size_t index) {
    // Marked before the callbacks run, so a Kill or KillAll made from them skips this entry
    // instead of finishing it twice.
    tweens_[index].dead = true;
    // Copies: the callbacks may add tweens and move the vector.
    std::function<void(float)> apply = tweens_[index].def.apply;
    std::function<void()> done = tweens_[index].def.onComplete;
    if (apply) apply(1.f);
    if (done) done();
}

void TweenSystem::Drop(size_t index) {
    Running& t = tweens_[index];
    t.dead = true;
    if (!t.def.settleOnKill || !t.def.apply || (t.def.hasOwner && !t.def.owner)) return;
    std::function<void(float)> apply = t.def.apply;  // may add tweens and move the vector
    apply(1.f);
}

void TweenSystem::Kill(uint32_t id, bool complete) {
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].id != id || tweens_[i].dead) continue;
        if (complete)
            Finish(i);
        else
            Drop(i);
        return;
    }
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    // Tweens that callbacks add during the loop land at n or beyond, so this call leaves them
    // running.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        if (tweens_[i].dead) continue;
        ++killed;
        if (complete)
            Finish(i);
        else
            Drop(i);
    }
    return killed;
}

void TweenSystem::AfterUpdate(float) {
    const float scaled = Time::DeltaTime(), real = Time::UnscaledDeltaTime();
    // Tweens added by callbacks in this loop sit past n and take their first step next frame.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Running& r = tweens_[i];
        if (r.dead) continue;
        if (r.def.hasOwner && !r.def.owner) {
            r.dead = true;
            continue;
        }
        r.elapsed += r.def.ignoreTimeScale ? real : scaled;
        // A duration of 0 finishes here on its first step, before the division below could divide
        // by it.
        if (r.elapsed >= r.def.duration) {
            Finish(i);
            continue;
        }
        const float eased = Evaluate(r.def.ease, r.elapsed / r.def.duration);
        std::function<void(float)> apply = r.def.apply;  // may add tweens
        if (apply) apply(eased);
    }
    std::erase_if(tweens_, [](const Running& r) { return r.dead; });
}

}  // namespace sky::tween
