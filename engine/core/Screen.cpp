/*
 * Holds the screen's size, safe area and sleep timeout as process-wide values behind static
 * accessors. The safe area is stored as given and worked out anew on each read, so it follows
 * later size changes.
 */
#include "engine/core/Screen.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

#include "engine/foundation/Log.h"

namespace sky {
namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
int gSleepTimeout = Screen::kSystemSleep;
Rect gSafeArea;
}  // namespace

int Screen::GetWidth() {
    return gWidth;
}
int Screen::GetHeight() {
    return gHeight;
}
glm::vec2 Screen::GetSize() {
    return {static_cast<float>(gWidth), static_cast<float>(gHeight)};
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen: size {} x {} refused; keeping {} x {}", width, height, gWidth, gHeight);
        return;
    }
    gWidth = width;
    gHeight = height;
}

Rect Screen::GetSafeArea() {
    const auto w = static_cast<float>(gWidth), h = static_cast<float>(gHeight);
    if (gSafeArea.width > 0 && gSafeArea.height > 0) {
        const glm::vec2 lo = glm::clamp(gSafeArea.GetMin(), glm::vec2(0), glm::vec2(w, h));
        // Using lo as the lower bound keeps width and height from going negative; an area wholly
        // off the screen shrinks to zero size.
        const glm::vec2 hi = glm::clamp(gSafeArea.GetMax(), lo, glm::vec2(w, h));
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // At 1280 x 720, ends is 51 (51.2 rounded) and sides is 22 (21.6 rounded), giving {51, 22,
    // 1178, 676}; at 720 x 1280 the margins swap axes.
    const float ends = std::round(kNotchShare * std::max(w, h));
    const float sides = std::round(kEdgeShare * std::min(w, h));
    const float x = w >= h ? ends : sides, y = w >= h ? sides : ends;
    return {x, y, w - 2 * x, h - 2 * y};
}

void Screen::SetSafeArea(const Rect& area) {
    // Kept uncut; a width or height of zero or less selects the default margins.
    gSafeArea = area;
}

int Screen::GetSleepTimeout() {
    return gSleepTimeout;
}
void Screen::SetSleepTimeout(int seconds) {
    gSleepTimeout = seconds;
}

void Screen::Reset() {
    gWidth = kDefaultWidth;
    gHeight = kDefaultHeight;
    gSafeArea = {};
    gSleepTimeout = Screen::kSystemSleep;
}

}  // namespace sky
