#pragma once
#include <glm/vec2.hpp>

#include "engine/foundation/Rect.h"

namespace sky {

/// The drawing surface in pixels. Screen points have their origin at the bottom left, y up;
/// the window sets the size when it opens or is resized.
class Screen {
public:
    /// Value of GetSleepTimeout that keeps the display from dimming.
    static constexpr int kNeverSleep = -1;
    /// Value of GetSleepTimeout that leaves dimming to the device's own setting (the default).
    static constexpr int kSystemSleep = -2;

    [[nodiscard]] static int GetWidth();
    [[nodiscard]] static int GetHeight();
    [[nodiscard]] static glm::vec2 GetSize();
    /// Sizes below one pixel are refused with a log line.
    static void SetSize(int width, int height);
    /// The part of the screen that notches, rounded corners and system bars leave clear, in
    /// pixels: as the platform set it (cut to the screen), or else the screen less a notch's
    /// depth (kNotchShare of the long side) at both ends of its long axis and kEdgeShare of the
    /// short side along its long edges, so a layout fits any phone held either way.
    [[nodiscard]] static Rect GetSafeArea();
    /// The platform's safe area; an empty rectangle goes back to the default margins.
    static void SetSafeArea(const Rect& area);
    /// Seconds of inactivity before the display may dim, or kNeverSleep.
    [[nodiscard]] static int GetSleepTimeout();
    static void SetSleepTimeout(int seconds);
    /// Share of the long side kept clear at each of its ends by default.
    static constexpr float kNotchShare = 0.04f;
    /// Share of the short side kept clear along each long edge by default.
    static constexpr float kEdgeShare = 0.03f;
    /// Back to 1280 x 720, the default safe area and the system's sleep timeout.
    static void Reset();
};

}  // namespace sky
