#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/platform/DeviceMemory.h"
#include "engine/platform/Window.h"
#include "support/GlRequirement.h"

namespace sky {
namespace {

TEST(WindowTest, TheScreenSaverIsKeptOffOnlyWhileTheSleepTimeoutSaysNever) {
    WindowSettings settings;
    settings.forceOffscreen = true;
    settings.width = settings.height = 64;
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) SKY_GL_UNAVAILABLE(error);
    Screen::Reset();
    window->Present();
    EXPECT_FALSE(Window::IsKeptAwake()) << "the system's own dimming by default";
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    window->Present();
    EXPECT_TRUE(Window::IsKeptAwake());
    Screen::SetSleepTimeout(Screen::kSystemSleep);
    window->Present();
    EXPECT_FALSE(Window::IsKeptAwake());
    Screen::Reset();
}

TEST(WindowTest, TheSystemReportsItsMemory) {
    EXPECT_GT(DeviceMemory::SystemMegabytes(), 0);
}

}  // namespace
}  // namespace sky
