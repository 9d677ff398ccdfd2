#include "app/Demo.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace sky {
namespace {

struct Played {
    int exitCode = 0;
    std::string timeline;
};

Played PlayDemo(unsigned seed) {
    ProgramOptions options;
    options.seed = seed;
    testing::internal::CaptureStdout();
    const int exitCode = Demo::Run(options, 900);
    return {exitCode, testing::internal::GetCapturedStdout()};
}

// A timeline line at a game time: "[  27.23 s] what happened".
bool HasLine(const std::string& timeline, const std::string& what) {
    return std::regex_search(timeline, std::regex(R"((^|\n)\[ *[0-9]+\.[0-9]{2} s\] )" + what + R"((\n|$))"));
}

TEST(DemoTest, ASeedGrapplesClawsAndDrivesOnItsWayToAWinTheSameWayEveryTime) {
    const Played first = PlayDemo(3);
    ASSERT_EQ(first.exitCode, 0) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(grapple: yanks \w+ from [0-9]+ m)")) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(\w+ explodes)")) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(special attack: claws \(1\) at \w+)")) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(gets in \w+ and drives off)")) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(drives [1-9][0-9]* m in [0-9.]+ s, [0-9]+ m short of the site; gets out)"))
        << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, "out of the car, on foot")) << first.timeline;
    const Played again = PlayDemo(3);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.timeline, first.timeline);
}

}  // namespace
}  // namespace sky
