#pragma once
#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"

namespace sky::vehicle {

/// Which touch control of the vehicle input manager an on-screen drive control moves, as an int.
enum class DriveChannel : int {
    /// SetSteer.
    Steer = 0,
    /// SetThrottle.
    Throttle = 1,
    /// SetBrake.
    Brake = 2,
};
SKY_ENUM_RANGE(DriveChannel, Steer, Brake)

/// An on-screen steering button or pedal of the touch driving controls: while a finger (or the
/// held left mouse button) is inside its UIRect, the latest vehicle input manager's `channel`
/// reads `value`; let go, it returns to 0 unless another control has set it since.
class DriveTouchControl final : public Component {
public:
    /// The control moved.
    DriveChannel channel = DriveChannel::Throttle;
    /// What it reads while held (-1 left or reverse, 1 right or forward).
    float value = 1;

    /// Held this frame.
    [[nodiscard]] bool IsHeld() const { return held_; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    [[nodiscard]] bool PointerInside() const;
    void Set(float v) const;
    [[nodiscard]] float Current() const;

    bool held_ = false;
};

}  // namespace sky::vehicle
