/*
 * Feeds ten known frames to FrameStats and checks its percentiles, means and summary line,
 * including the answers before any frame is added.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/FrameStats.h"

namespace sky {
namespace {

TEST(FrameStatsTest, PercentilesSplitGameFromDrawing) {
    FrameStats stats;
    EXPECT_EQ(stats.GetFrameMs(0.5), 0);
    EXPECT_EQ(stats.Describe(), "no frames drawn");
    // Frames of 1..10 ms, a fixed 0.5 ms of it drawing, given out of order.
    for (int ms : {7, 3, 10, 1, 5, 9, 2, 8, 4, 6})
        stats.Add({ms / 1000.0, 0.0005, ms % 2 ? 10 : 20, 1000 * ms});
    EXPECT_EQ(stats.GetFrameCount(), 10);
    // Percentiles pick a recorded frame rather than interpolate: the median of ten is the 5th, not
    // 5.5, and 0.95 gives the 10th.
    EXPECT_NEAR(stats.GetFrameMs(0.5), 5, 1e-9);
    EXPECT_NEAR(stats.GetFrameMs(0.95), 10, 1e-9);
    EXPECT_NEAR(stats.GetFrameMs(0), 1, 1e-9);
    // Game time is the frame less its drawing: 5 - 0.5.
    EXPECT_NEAR(stats.GetGameMs(0.5), 4.5, 1e-9);
    EXPECT_NEAR(stats.GetDrawMs(0.5), 0.5, 1e-9);
    // Five odd frames with 10 calls and five even ones with 20.
    EXPECT_DOUBLE_EQ(stats.GetMeanDrawCalls(), 15);
    EXPECT_DOUBLE_EQ(stats.GetMeanTriangles(), 5500);
    const std::string line = stats.Describe();
    for (const char* part :
         {"10 frames", "5.00 ms median", "10.00 ms 95th", "game 4.50 ms", "15.0 draw calls"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
}

}  // namespace
}  // namespace sky
