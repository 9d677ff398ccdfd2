/*
 * Checks when recorded analytics lines reach the disk and how the log file is kept from growing
 * without end. Record buffers a line, and it is written either by the log itself as real time
 * passes or at once by Flush.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "services/AnalyticsLog.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::services {
namespace {

size_t LinesIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(AnalyticsLogTest, LinesReachTheFileWithinASecondOfRealTime) {
    const test::ContentFolder content;
    test::TestWorld world(content.Path());
    AnalyticsLog& log = *AnalyticsLog::TryGet();
    world.Rt().RunRealSeconds(0.5);
    log.Record("bytebrew", "custom", "session_start", true, {});
    // The record is made at 0.5 s; nothing is written by 0.9 s, and the line is there by 1.1 s.
    world.Rt().RunRealSeconds(0.4);
    EXPECT_EQ(LinesIn(log.FilePath()), 0u) << "buffered";
    world.Rt().RunRealSeconds(0.2);
    EXPECT_EQ(LinesIn(log.FilePath()), 1u);
}

TEST(AnalyticsLogTest, TheFileIsRotatedAtItsSizeLimit) {
    const test::ContentFolder content;
    test::TestWorld world(content.Path());
    AnalyticsLog& log = *AnalyticsLog::TryGet();
    // Names of 200 characters make the 60,000 records at least 12 MB in total, enough to force a
    // rotation.
    const std::string name(200, 'x');
    const size_t perFlush = 1000;
    for (int round = 0; round < 60; ++round) {
        for (size_t i = 0; i < perFlush; ++i) log.Record("firebase", "event", name, false, "too long");
        log.Flush();
    }
    std::filesystem::path old = log.FilePath();
    old += ".1";
    ASSERT_TRUE(std::filesystem::exists(old));
    // A file may overrun the limit by one flush, allowed here as 1000 records of 400 bytes.
    EXPECT_LE(std::filesystem::file_size(log.FilePath()), AnalyticsLog::kRotateBytes + perFlush * 400);
    EXPECT_LE(std::filesystem::file_size(old), AnalyticsLog::kRotateBytes + perFlush * 400);
}

}  // namespace
}  // namespace sky::services
