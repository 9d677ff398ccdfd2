#pragma once

namespace sky {

/// What the device says of itself: memory sizes in megabytes, 0 while unknown. The runtime sets
/// the system memory from the platform; the window's renderer sets the graphics memory where the
/// driver tells it. The runtime also says whether the device is handheld.
class SystemInfo {
public:
    [[nodiscard]] static int GetSystemMemorySize();
    static void SetSystemMemorySize(int megabytes);
    [[nodiscard]] static int GetGraphicsMemorySize();
    static void SetGraphicsMemorySize(int megabytes);
    /// A phone: the touch screen is the player's only input (on-screen controls, touch driving).
    [[nodiscard]] static bool IsHandheld();
    static void SetHandheld(bool handheld);
};

}  // namespace sky
