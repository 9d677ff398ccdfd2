#pragma once

namespace sky {

/// Whatever marks a figure's animator unseen (Animator::SetUnseen) answers for it just before a
/// frame is drawn, as the camera may have moved after the animation step.
class AnimatorSight {
public:
    /// True when the figure, or its shadow, may show in the picture about to be drawn.
    [[nodiscard]] virtual bool InSight() const = 0;

protected:
    ~AnimatorSight() = default;
};

}  // namespace sky
