#pragma once
#include "engine/core/Component.h"

namespace sky::game {

/// Development aid: while on, time runs at a quarter while Q is held and at normal speed
/// otherwise, overriding every other setter of the time scale (the pause too) once per frame.
class SlowMotion final : public Component {
public:
    /// The aid is on.
    bool enableSloMo = true;

protected:
    void Update() override;
};

}  // namespace sky::game
