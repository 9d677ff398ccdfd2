/*
 * Calls the handler's methods directly, without stepping physics, and counts which of its two
 * events fire. A contact raises OnTrigger when the handler is of the Trigger kind and the other
 * object is tagged Player, while ActionComplete raises OnActionComplete alone.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/missions/TutorialEventsHandler.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

using Kind = TutorialEventsHandler::Events;

TEST(TutorialEventsHandlerTest, OnlyATriggerHandlerAnswersContactsOfItsTag) {
    test::TestWorld world;
    GameObject& other = world.Make("Runner");
    auto& contact = other.AddComponent<BoxCollider>();
    struct Case {
        Kind kind;
        const char* tag;
        int triggers;
    };
    const Case cases[] = {{Kind::Trigger, "Player", 1},
                          {Kind::Trigger, "Enemy", 0},
                          {Kind::Drag, "Player", 0},
                          {Kind::KeyPressed, "Player", 0},
                          {Kind::Complete, "Player", 0}};
    for (const Case& c : cases) {
        auto& h = world.Make("Step").AddComponent<TutorialEventsHandler>();
        h.tutorialEvents = c.kind;
        other.SetTag(c.tag);
        int triggers = 0;
        // The listener holds a reference to this pass's counter, yet the handler outlives the
        // pass, so contacts must not reach old handlers later in the test.
        h.OnTrigger.AddListener([&] { ++triggers; });
        h.OnTriggerEnter(contact);
        EXPECT_EQ(triggers, c.triggers) << static_cast<int>(c.kind) << " " << c.tag;
    }
}

TEST(TutorialEventsHandlerTest, ActionCompleteInvokesItsEventOnly) {
    test::TestWorld world;
    auto& h = world.Make("Step").AddComponent<TutorialEventsHandler>();
    int done = 0, triggered = 0;
    h.OnActionComplete.AddListener([&] { ++done; });
    h.OnTrigger.AddListener([&] { ++triggered; });
    h.ActionComplete();
    // Nothing latches after the first call: two calls give two events.
    h.ActionComplete();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(triggered, 0);
}

}  // namespace
}  // namespace sky::game
