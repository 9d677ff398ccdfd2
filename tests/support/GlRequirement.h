#pragma once
#include <gtest/gtest.h>

namespace sky::test {

/// True when SDL has its offscreen video driver: an OpenGL context can then be made without a
/// display, so a window test that cannot get one has found a fault rather than a bare machine.
[[nodiscard]] bool OffscreenDriverPresent();

}  // namespace sky::test

/// Ends a window test that got no OpenGL context: a failure where SDL's offscreen driver is present,
/// a skip on a machine that cannot draw at all.
#define SKY_GL_UNAVAILABLE(why)                                                                   \
    do {                                                                                          \
        if (::sky::test::OffscreenDriverPresent())                                                \
            FAIL() << "SDL's offscreen driver is present but no OpenGL context was made: " << why; \
        else                                                                                      \
            GTEST_SKIP() << "no OpenGL context can be made on this machine: " << why;             \
    } while (0)
