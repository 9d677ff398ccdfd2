#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/Ref.h"

namespace sky {

class ParticleSystem;

/// Every enabled particle emitter, simulated once a frame after Update (headless too, so
/// particle counts are the same with or without a window). The window draws from it.
class ParticleWorld final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static ParticleWorld& Get() { return *ModuleSlot<ParticleWorld>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static ParticleWorld* TryGet() { return ModuleSlot<ParticleWorld>::instance; }

    /// Enabled emitters, in no particular order.
    [[nodiscard]] const std::vector<ParticleSystem*>& GetEmitters() const { return emitters_; }
    /// Simulates every emitter by `dt` scaled seconds, then applies the stop actions of those
    /// that finished.
    void AfterUpdate(float dt) override;
    /// The seed of the next emitter that has none of its own: a sequence of the run, so runs
    /// repeat exactly.
    [[nodiscard]] uint32_t NextSeed() { return ++seeds_ * 2654435761u; }

    // Called by the emitters themselves.
    void Add(ParticleSystem& emitter);
    void Remove(ParticleSystem& emitter);

private:
    std::vector<ParticleSystem*> emitters_;
    std::vector<Ref<ParticleSystem>> finished_;
    uint32_t seeds_ = 0;
};

}  // namespace sky
