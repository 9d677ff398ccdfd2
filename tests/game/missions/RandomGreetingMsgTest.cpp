/*
 * Shows and hides a phone object repeatedly and reads the label after each activation, since
 * activation is what draws a greeting.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/missions/RandomGreetingMsg.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(RandomGreetingMsgTest, EveryShowingDrawsALineAndEveryLineComesUp) {
    test::TestWorld world;
    Text& text = world.Make("Label").AddComponent<Text>();
    text.text = "unset";
    GameObject& phone = world.Make("Phone");
    phone.SetActive(false);
    RandomGreetingMsg& greeting = phone.AddComponent<RandomGreetingMsg>();
    greeting.txtMsg = &text;

    phone.SetActive(true);
    EXPECT_EQ(text.text, "unset");  // no lines: the label keeps its text
    phone.SetActive(false);

    greeting.greetingMsg = {"Hi", "Hello", "Hey"};
    std::set<std::string> seen;
    // With three equally likely lines, the chance that 60 draws miss one of them is about 3 x
    // (2/3)^60, far below one in a billion.
    for (int i = 0; i < 60; ++i) {
        phone.SetActive(true);
        seen.insert(text.text);
        phone.SetActive(false);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Hi", "Hello", "Hey"}));
}

}  // namespace
}  // namespace sky::game
