/*
 * Changes an event's listener list from inside its own handlers and compares the recorded calls
 * with the exact order expected. Handlers write to vectors or counters captured by reference, so a
 * test reads back what ran after Invoke returns. Each Invoke works from the listeners registered
 * when it began, and this holds separately for a nested Invoke and the outer one around it.
 * Additions and removals therefore show in Invokes that begin later. The last test reaches a
 * listener component through a GameEvent, where the component's enabled and active state decides
 * whether it hears.
 */
#include <gtest/gtest.h>

#include "engine/events/Event.h"
#include "engine/events/GameEvent.h"
#include "engine/events/GameEventListener.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(EventTest, ListenersRemovingThemselvesOrOthersDuringInvokeAreSafe) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the handlers because they capture the ids by reference; each id gets its
    // value when AddListener returns, before the first Invoke reads it.
    Event<int>::ListenerId a = 0, b = 0, c = 0;
    a = e.AddListener([&](int v) {
        calls.push_back("a" + std::to_string(v));
        e.RemoveListener(a);
        e.RemoveListener(b);  // b was registered when the Invoke began: it still hears this one
    });
    b = e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    c = e.AddListener([&](int v) {
        calls.push_back("c" + std::to_string(v));
        e.AddListener([&](int w) { calls.push_back("d" + std::to_string(w)); });  // runs from the next Invoke
    });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));
    calls.clear();
    // With c gone the second Invoke can't add another d, and a and b went during the first, so
    // "d2" stands alone.
    e.RemoveListener(c);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"d2"}));
    e.RemoveAllListeners();
    e.Invoke(3);
    // calls was not cleared, so the one entry is the earlier "d2" and Invoke(3) added nothing.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(EventTest, ListenersAddedDuringInvokeWaitCountAndCanBeRemovedBeforeTheyRun) {
    Event<> e;
    std::vector<int> ran;
    std::vector<Event<>::ListenerId> added;
    e.AddListener([&] {
        ran.push_back(0);
        // Stops the nested Invoke from adding and invoking again without end; that inner run just
        // records its 0.
        if (!added.empty()) return;
        // Enough additions to move any vector, while this handler still runs.
        for (int i = 1; i <= 40; ++i)
            added.push_back(e.AddListener([&ran, i] { ran.push_back(i); }));
        // Waiting listeners count at once: this one plus 40 makes 41.
        EXPECT_EQ(e.ListenerCount(), 41u);
        e.RemoveListener(added[1]);  // listener 2 goes before it ever runs
        e.Invoke();                  // nested: the waiting ones still wait
    });
    e.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{0, 0}));
    ran.clear();
    e.Invoke();
    // The first handler plus 40 added, less the removed one, gives 40 runs, so index 2 holds 3.
    ASSERT_EQ(ran.size(), 40u);
    EXPECT_EQ(ran[0], 0);
    EXPECT_EQ(ran[1], 1);
    EXPECT_EQ(ran[2], 3);
    EXPECT_EQ(ran.back(), 40);
}

TEST(EventTest, RemoveAllDuringInvokeFinishesThisInvokeOnly) {
    Event<> e;
    int ran = 0;
    e.AddListener([&] {
        ++ran;
        e.RemoveAllListeners();
    });
    e.AddListener([&] { ++ran; });
    e.Invoke();
    EXPECT_EQ(ran, 2);
    e.Invoke();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(EventTest, NestedInvokeSkipsListenersRemovedBeforeItBegan) {
    Event<int> e;
    std::vector<std::string> calls;
    Event<int>::ListenerId b = 0, c = 0;
    e.AddListener([&](int v) {
        calls.push_back("a" + std::to_string(v));
        if (v != 1) return;
        e.RemoveListener(b);
        e.Invoke(2);  // began after b went: b is not called
    });
    b = e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    c = e.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.AddListener([&](int v) {
        calls.push_back("d" + std::to_string(v));
        if (v == 2) e.RemoveListener(c);  // inside the nested run: c still hears the outer one
    });
    e.Invoke(1);
    // The nested run sits between a1 and b1; b and c still hear 1 because both were registered
    // when the outer Invoke began.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "c2", "d2", "b1", "c1", "d1"}));
    calls.clear();
    e.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "d3"}));
}

TEST(EventTest, GameEventReachesEnabledListenersOnly) {
    test::TestWorld world;
    GameEvent event;
    auto& listener = world.Make("L").AddComponent<GameEventListener>();
    listener.gameEvent = &event;
    int heard = 0;
    listener.response.AddListener([&] { ++heard; });
    // Assigned after OnEnable: re-enabling picks the event up.
    listener.SetEnabled(false);
    listener.SetEnabled(true);
    event.Invoke();
    listener.GetGameObject().SetActive(false);
    event.Invoke();
    EXPECT_EQ(heard, 1);
    // Both invokes count, though the second found the listener's object inactive.
    EXPECT_EQ(event.GetInvokeCount(), 2);
}

}  // namespace
}  // namespace sky
