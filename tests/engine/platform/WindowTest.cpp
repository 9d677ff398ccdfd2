/*
 * Checks that the keep-awake state follows the sleep timeout, using a 64 x 64 offscreen window,
 * and that a phone-sized view is scaled down to a desktop's usable area.
 */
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
    // The timeout is static state shared between tests, so it is reset here and at the end; each
    // change is read only after a Present.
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

TEST(WindowTest, APhoneShapedWindowShrinksByTheSmallestWholeDivisorThatFits) {
    struct Case {
        glm::ivec2 usable, expected;
    };
    // Both sides are divided by one whole number, dropping remainders: 2340 / 2 = 1170 is wider
    // than 1024, so that case divides by 3. The last stops at 16, giving 146 x 67.
    const Case cases[] = {
        {{2560, 1400}, {2340, 1080}},  // fits whole
        {{1920, 1050}, {1170, 540}},   // a desktop's usable area: half
        {{1024, 740}, {780, 360}},     // a third
        {{100, 50}, {146, 67}},        // never below a sixteenth
    };
    for (const Case& c : cases)
        EXPECT_EQ(Window::FitSize({2340, 1080}, c.usable), c.expected) << c.usable.x << " x " << c.usable.y;
}

TEST(WindowTest, TheSystemReportsItsMemory) {
    EXPECT_GT(DeviceMemory::SystemMegabytes(), 0);
}

}  // namespace
}  // namespace sky
