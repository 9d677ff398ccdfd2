#include "engine/core/Screen.h"

#include "engine/foundation/Log.h"

namespace sky {
namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
int gSleepTimeout = Screen::kSystemSleep;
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

int Screen::GetSleepTimeout() {
    return gSleepTimeout;
}
void Screen::SetSleepTimeout(int seconds) {
    gSleepTimeout = seconds;
}

void Screen::Reset() {
    gWidth = kDefaultWidth;
    gHeight = kDefaultHeight;
    gSleepTimeout = Screen::kSystemSleep;
}

}  // namespace sky
