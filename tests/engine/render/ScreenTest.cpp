#include <gtest/gtest.h>

#include "engine/core/Screen.h"

namespace sky {
namespace {

TEST(ScreenTest, SafeAreaKeepsANotchsDepthAtTheEndsAndAMarginAlongTheSides) {
    struct Case {
        int width, height;
        Rect safe;
    };
    // Notch: 4 % of the long side at both of its ends; 3 % of the short side along the long edges.
    const Case cases[] = {
        {2340, 1080, {94, 32, 2152, 1016}},
        {1080, 2340, {32, 94, 1016, 2152}},
        {1920, 1080, {77, 32, 1766, 1016}},
        {1440, 1080, {58, 32, 1324, 1016}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        EXPECT_EQ(Screen::GetSafeArea(), c.safe) << c.width << " x " << c.height;
    }
    // What the platform reports wins, cut to the screen; an empty area goes back to the margins.
    Screen::SetSize(1080, 2340);
    Screen::SetSafeArea({0, 60, 1200, 2400});
    EXPECT_EQ(Screen::GetSafeArea(), (Rect{0, 60, 1080, 2280}));
    Screen::SetSafeArea({});
    EXPECT_EQ(Screen::GetSafeArea(), (Rect{32, 94, 1016, 2152}));
    Screen::SetSafeArea({5, 5, 100, 100});
    Screen::Reset();
    EXPECT_EQ(Screen::GetSafeArea(), (Rect{51, 22, 1178, 676}));
}

}  // namespace
}  // namespace sky
