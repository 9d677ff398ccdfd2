/*
 * Checks that a handle to a destroyed record stays dead even after its slot is reused, and that
 * the list of joined records has no gaps or duplicates. The tests create records, write their
 * value through Find, then list, unlist or destroy them by handle. ListedValues reads the list
 * back as plain ints, so its order can be compared in one line.
 */
#include "engine/physics/HandleTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace sky {
namespace {

struct Item {
    int value = 0;
};

std::vector<int> ListedValues(const HandleTable<Item>& table) {
    std::vector<int> out;
    for (size_t i = 0; i < table.ListedCount(); ++i)
        out.push_back(table.Listed(i).value);
    return out;
}

TEST(HandleTableTest, HandleOfAGoneRecordFindsNothingAlsoWhenItsSlotIsTakenAgain) {
    HandleTable<Item> table;
    EXPECT_EQ(table.Find(PhysicsHandle{}), nullptr);
    const PhysicsHandle first = table.Create();
    table.Find(first)->value = 1;
    const PhysicsHandle second = table.Create();
    table.Find(second)->value = 2;
    // Listed first, so that Destroy has a list entry to drop as well as a record.
    table.List(first);
    table.Destroy(first);
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_FALSE(table.IsListed(first));
    EXPECT_EQ(table.ListedCount(), 0u);

    const PhysicsHandle again = table.Create();
    EXPECT_EQ(again.index, first.index);  // the slot is reused...
    EXPECT_NE(again, first);              // ...under a new generation
    ASSERT_NE(table.Find(again), nullptr);
    EXPECT_EQ(table.Find(again)->value, 0);  // a fresh record
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_EQ(table.Find(second)->value, 2);
    // The pointer is held across 100 creations; storage that reallocated as it grew would leave it
    // dangling.
    Item* kept = table.Find(second);
    for (int i = 0; i < 100; ++i)
        static_cast<void>(table.Create());
    EXPECT_EQ(table.Find(second), kept);  // records never move
}

TEST(HandleTableTest, ListKeepsJoiningOrderAndTheLastFillsALeaversPlace) {
    HandleTable<Item> table;
    std::vector<PhysicsHandle> handles;
    for (int v = 1; v <= 4; ++v) {
        handles.push_back(table.Create());
        table.Find(handles.back())->value = v;
        table.List(handles.back());
    }
    table.List(handles[0]);  // listed already: no second entry
    EXPECT_EQ(ListedValues(table), (std::vector<int>{1, 2, 3, 4}));
    // The last entry, 4, takes the place of 2, so joining order holds only until something leaves.
    table.Unlist(handles[1]);
    EXPECT_EQ(ListedValues(table), (std::vector<int>{1, 4, 3}));
    // A second Unlist of the same handle must not remove another entry.
    table.Unlist(handles[1]);
    table.Unlist(handles[3]);
    EXPECT_EQ(ListedValues(table), (std::vector<int>{1, 3}));
    table.List(handles[1]);
    EXPECT_EQ(ListedValues(table), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(table.IsListed(handles[1]));
    EXPECT_FALSE(table.IsListed(handles[3]));
    // An unlisted record stays findable until it is destroyed.
    EXPECT_EQ(table.Find(handles[3])->value, 4);
    // Destroying 1 moves the last entry, 2, to the front.
    table.Destroy(handles[0]);
    EXPECT_EQ(ListedValues(table), (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace sky
