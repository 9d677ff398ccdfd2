#pragma once

namespace sky::game {

/// A character the hero's powers can hold still and then kill (the enemies' controller), so a
/// power reaches it without knowing the subsystem it belongs to.
class IFreezable {
public:
    virtual ~IFreezable() = default;
    /// Stops (true) or lets run again its own timers and its reaction to the hero.
    virtual void FreezeState(bool freeze) = 0;
    /// Kills the character; calls after the first do nothing.
    virtual void Kill_Enemy() = 0;
};

}  // namespace sky::game
