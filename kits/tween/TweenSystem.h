#pragma once
#include <functional>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Ease.h"

namespace sky::tween {

/// Runtime module that advances every tween once per frame, after routines.
class TweenSystem final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static TweenSystem& Get() { return *ModuleSlot<TweenSystem>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static TweenSystem* TryGet() { return ModuleSlot<TweenSystem>::instance; }

    struct Definition {
        float duration = 0;
        Ease ease = Ease::Linear;
        bool ignoreTimeScale = false;
        Ref<Object> owner;  // the tween stops silently when it dies
        bool hasOwner = false;
        std::function<void(float)> apply;  // eased progress 0..1
        std::function<void()> onComplete;
        /// A kill without completing still applies the end value (its completion does not run),
        /// for tweens that would otherwise leave something half made on screen.
        bool settleOnKill = false;
    };
    uint32_t Add(Definition def);
    void Kill(uint32_t id, bool complete);
    int KillAll(bool complete);
    [[nodiscard]] bool IsRunning(uint32_t id) const;
    [[nodiscard]] int RunningCount() const;

    void AfterUpdate(float dt) override;

private:
    struct Running {
        uint32_t id;
        float elapsed;
        Definition def;
        bool dead;
    };
    /// Applies the end value and runs the completion of the entry at `index`.
    void Finish(size_t index);
    /// Stops the entry at `index` without its completion, settling it when it asks for that.
    void Drop(size_t index);

    std::vector<Running> tweens_;
    uint32_t nextId_ = 1;
};

}  // namespace sky::tween
