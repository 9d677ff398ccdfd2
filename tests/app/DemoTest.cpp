/*
 * Plays the whole demo in-process and judges it by the timeline it prints to standard output. One
 * test plays the mission alone and looks for single events in any order; the other plays a full
 * session, walks its steps in sequence and checks the sums of money printed along the way. Both
 * play their seed a second time and require the same text again, so anything in the play that
 * varies between runs shows up as a difference.
 */
#include "app/Demo.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace sky {
namespace {

struct Played {
    int exitCode = 0;
    std::string timeline;
};

// The seed and missionOnly are all that callers vary; the other options and settings keep their
// defaults, so two calls with equal arguments ask for the same play.
Played PlayDemo(unsigned seed, bool missionOnly) {
    ProgramOptions options;
    options.seed = seed;
    DemoSettings settings;
    settings.missionOnly = missionOnly;
    testing::internal::CaptureStdout();
    const int exitCode = Demo::Run(options, settings);
    return {exitCode, testing::internal::GetCapturedStdout()};
}

// A timeline line at a game time: "[  27.23 s] what happened".
bool HasLine(const std::string& timeline, const std::string& what) {
    // `what` is itself a pattern, so literal brackets in it need escaping. The ends are anchored
    // to line breaks or the ends of the text, so the whole line has to match: "Play" does not
    // accept a line saying "Player".
    return std::regex_search(timeline, std::regex(R"((^|\n)\[ *[0-9]+\.[0-9]{2} s\] )" + what + R"((\n|$))"));
}

TEST(DemoTest, TheMissionAloneGrapplesClawsAndDrivesOnItsWayToAWinTheSameWayEveryTime) {
    const Played first = PlayDemo(3, true);
    ASSERT_EQ(first.exitCode, 0) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(grapple: yanks \w+ from [0-9]+ m)")) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(\w+ explodes)")) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(special attack: claws \(1\) at \w+)")) << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, R"(gets in \w+ and drives off)")) << first.timeline;
    EXPECT_TRUE(
        HasLine(first.timeline, R"(drives [1-9][0-9]* m in [0-9.]+ s, [0-9]+ m short of the site; gets out)"))
        << first.timeline;
    EXPECT_TRUE(HasLine(first.timeline, "out of the car, on foot")) << first.timeline;
    // The entire timeline is compared, times included, so a drift of a hundredth of a second in
    // one event fails the test.
    const Played again = PlayDemo(3, true);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.timeline, first.timeline);
}

// The steps of a whole session, in this order (each a pattern for one timeline line); the
// numbers caught are checked against each other below.
const char* const kSessionSteps[] = {
    R"(seed 5: boot, cash 0)",
    R"(boot bar half full: .+)",
    R"(the boot bar is full: the menu)",
    R"(menu: the coin counter shows 0)",
    R"(Play)",
    R"(the Game scene starts, cash 0)",
    R"(the phone rings: .+)",
    R"(offer: .+)",
    R"(cutscene starts)",
    R"(mission accepted \(kill goal\))",
    R"(grapple: yanks \w+ from [0-9]+ m)",
    R"(gets in \w+ and drives off)",
    R"(drives [1-9][0-9]* m in [0-9.]+ s, [0-9]+ m short of the site; gets out)",
    R"(special attack: claws \(1\) at \w+)",
    R"(punches \w+ while the claws refill)",
    R"(kill: 05 of 05)",
    R"(level won: paid ([0-9]+))",
    R"(cash ([0-9]+) -> ([0-9]+))",
    R"(2x Cash: the video plays)",
    R"(video watched: cash doubled, ([0-9]+) shown, cash ([0-9]+))",
    R"(continue: mission index 2)",
    R"(pause)",
    R"(home, cash ([0-9]+))",
    R"(the boot bar is full: the menu again)",
    R"(menu again: the coin counter shows ([0-9]+) \(was 0\))",
    R"(shop: opens)",
    R"(shop: the \w+ tab)",
    R"(shop: \w+ costs ([0-9]+) coins, locked: clicked)",
    R"(shop: bought the \w+ for [0-9]+: coins ([0-9]+) -> ([0-9]+))",
    R"(shop: closes)",
    R"(Exit: the game quits)",
};

TEST(DemoTest, ASessionGoesFromBootThroughAWonMissionAndItsVideoHomeToTheShopAndTheMenusExit) {
    const Played first = PlayDemo(5, false);
    ASSERT_EQ(first.exitCode, 0) << first.timeline;
    std::vector<int> caught;
    // Where the next step is searched from. It moves forward only, which enforces the order of the
    // steps, while lines between two steps are passed over.
    size_t from = 0;
    for (const char* step : kSessionSteps) {
        std::smatch m;
        const std::string rest = first.timeline.substr(from);
        ASSERT_TRUE(std::regex_search(
            rest, m, std::regex(R"((^|\n)\[ *[0-9]+\.[0-9]{2} s\] )" + std::string(step) + "\n")))
            << "no \"" << step << "\" after what came before:\n"
            << first.timeline;
        // Group 0 is the whole match and group 1 the line start added around the step, so the
        // step's own numbers begin at group 2. Steps without groups add nothing.
        for (size_t i = 2; i < m.size(); ++i)
            caught.push_back(std::stoi(m[i].str()));
        // Stops on the newline that closed the matched line, so the next step must be found on a
        // later one. A match at position 0 with length 30 moves the start on by 29.
        from += static_cast<size_t>(m.position(0) + m.length(0)) - 1;
    }
    // paid, cash before, cash after, shown, cash after the video, cash at home, the menu's counter,
    // the part's price, the coins before and after buying it
    ASSERT_EQ(caught.size(), 10u);
    // With 100 paid on a balance of 0, the cash goes from 0 to 100, the success screen shows 200
    // and the video brings the cash to 200. That amount must then appear at home, in the menu and
    // as the coins before the purchase.
    const int paid = caught[0];
    EXPECT_EQ(caught[2], caught[1] + paid);
    EXPECT_EQ(caught[3], 2 * paid) << "the success screen shows the doubled cash";
    EXPECT_EQ(caught[4], caught[2] + paid) << "the video pays the level's cash once more";
    EXPECT_EQ(caught[5], caught[4]);
    EXPECT_EQ(caught[6], caught[4]) << "the menu shows the balance earned";
    EXPECT_EQ(caught[8], caught[4]) << "the shop spends the coins earned";
    // With 200 coins and a price of 150, 50 must be left.
    EXPECT_EQ(caught[9], caught[8] - caught[7]) << "the part costs its price";
    // The exit code is not looked at again; the test relies on the equal timeline.
    const Played again = PlayDemo(5, false);
    EXPECT_EQ(again.timeline, first.timeline);
}

}  // namespace
}  // namespace sky
