#pragma once
#include <glm/vec2.hpp>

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
    /// Seconds of inactivity before the display may dim, or kNeverSleep.
    [[nodiscard]] static int GetSleepTimeout();
    static void SetSleepTimeout(int seconds);
    /// Back to 1280 x 720 and the system's sleep timeout.
    static void Reset();
};

}  // namespace sky
