/*
 * Steps the listed emitters and keeps the list they join and leave. Each emitter stores its own
 * slot, with -1 for unlisted, so joining twice does nothing and leaving needs no search.
 */
#include "engine/render/ParticleWorld.h"

#include "engine/render/ParticleSystem.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<ParticleWorld>(ModuleOrder::kParticles);
}  // namespace

void ParticleWorld::AfterUpdate(float dt) {
    for (ParticleSystem* emitter : emitters_)
        if (emitter->Simulate(dt)) finished_.emplace_back(emitter);
    // Stop actions switch objects off (which takes emitters off the list): after the loop.
    for (const Ref<ParticleSystem>& emitter : finished_)
        if (emitter) emitter->ApplyStopAction();
    finished_.clear();
}

void ParticleWorld::Add(ParticleSystem& emitter) {
    if (emitter.worldIndex_ >= 0) return;
    emitter.worldIndex_ = static_cast<int32_t>(emitters_.size());
    emitters_.push_back(&emitter);
}

void ParticleWorld::Remove(ParticleSystem& emitter) {
    if (emitter.worldIndex_ < 0) return;
    const auto index = static_cast<size_t>(emitter.worldIndex_);
    // The last emitter fills the gap and takes over its index. The leaver's index is cleared last,
    // because it may itself be the last one.
    emitters_[index] = emitters_.back();
    emitters_[index]->worldIndex_ = static_cast<int32_t>(index);
    emitters_.pop_back();
    emitter.worldIndex_ = -1;
}

}  // namespace sky
