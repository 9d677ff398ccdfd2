/*
 * Checks what a LootManager drops: how counts are drawn, how drop rates pick rows, where the
 * pickup appears, and how bad tables are handled. The fixture writes two item definitions and a
 * pickup template to a content folder, and MakeLooter builds a looter around a table made with
 * Row. Tests either call SpawnLoot directly or kill the looter through its health, then run a
 * frame and read the pickups lying in the scene. The created counter is raised by onCreate and
 * shared by every looter of a test, so tests with several looters compare differences or keep the
 * earlier ones silent.
 */
#include "game/characters/LootManager.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include "kits/character/HealthController.h"
#include "kits/character/ItemCollection.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// Items "Coin" (stackable) and "Knife", and a pickup template, in a content folder of its own.
class LootManagerTest : public ::testing::Test {
protected:
    LootManager& MakeLooter(std::vector<LootType> table, const glm::vec3& at = {0, 0, 0}) {
        GameObject& go = world.Make("Looter");
        // The object stays inactive until its fields are set, so the LootManager wakes with its
        // table, template and listener in place. The frame at the end lets it start before a test
        // uses it.
        go.SetActive(false);
        go.GetTransform().SetPosition(at);
        go.AddComponent<character::HealthController>().maxHealth = 10;
        auto& loot = go.AddComponent<LootManager>();
        loot.table = std::move(table);
        loot.collectionObject = world.Rt().GetAssets().Load<Template>("Pickup");
        loot.onCreate.AddListener([this] { ++created; });
        go.SetActive(true);
        world.Frames(1);
        return loot;
    }

    // The constructor fills in the defaults of a row, and the three values are then overwritten,
    // so a test states the whole row.
    static LootType Row(character::ItemDefinition* item, int min, int max, float rate) {
        LootType row(item);
        row.min = min;
        row.max = max;
        row.dropRate = rate;
        return row;
    }

    /// Pickups lying in the scene now.
    std::vector<character::ItemCollection*> Pickups() const {
        std::vector<character::ItemCollection*> out;
        for (GameObject* go : world.RootsNamed("Pickup"))
            out.push_back(go->GetComponent<character::ItemCollection>());
        return out;
    }
    // Callers run a frame afterwards, so that the destroyed pickups are out of the scene before
    // the next count.
    void ClearPickups() const {
        for (character::ItemCollection* p : Pickups())
            sky::Destroy(&p->GetGameObject());
    }

    // Must be declared before the world, which is built from this folder's path. The two items
    // after it are loaded through the world, so they in turn must follow it.
    sky::test::ContentFolder content{
        {"assets/items/Coin.json",
         R"({"type": "ItemDefinition", "id": 7, "itemName": "Coin", "stackable": true})"},
        {"assets/items/Knife.json",
         R"({"type": "ItemDefinition", "id": 8, "itemName": "Knife", "stackable": false})"},
        {"templates/Pickup.json", R"({"name": "Pickup", "components": [
            {"type": "SphereCollider", "isTrigger": true}, {"type": "ItemCollection"}]})"}};
    sky::test::TestWorld world{content.Path()};
    character::ItemDefinition* coin = world.Load<character::ItemDefinition>("Coin");
    character::ItemDefinition* knife = world.Load<character::ItemDefinition>("Knife");
    int created = 0;
};

TEST_F(LootManagerTest, ANewRowDropsOneAlways) {
    const LootType row(knife);
    EXPECT_EQ(row.min, 1);
    EXPECT_EQ(row.max, 1);
    EXPECT_EQ(row.dropRate, 1);
}

// The upper bound is exclusive: 1 to 3 gives 1 or 2. With both ends equal the range would be
// empty, and the count is then that value, so 2 to 2 gives 2.
TEST_F(LootManagerTest, CountsAreDrawnFromMinUpToButNotIncludingMax) {
    const struct {
        character::ItemDefinition* item;
        int min, max;
        std::vector<int> possible;
    } cases[] = {{nullptr, 1, 3, {1, 2}}, {nullptr, 2, 2, {2}}, {nullptr, 1, 5, {1, 2, 3, 4}}};
    for (bool stackable : {false, true}) {
        for (const auto& c : cases) {
            LootManager& loot = MakeLooter({Row(stackable ? coin : knife, c.min, c.max, 1)});
            std::map<int, int> seen;
            // With evenly likely counts, 200 draws make a missing value practically impossible
            // even in the widest case, which has four.
            for (int i = 0; i < 200; ++i) {
                loot.SpawnLoot(nullptr);
                world.Frames(1);
                ASSERT_EQ(Pickups().size(), 1u);
                const auto& items = Pickups()[0]->items;
                int count = 0;
                // A stackable item comes as one entry whose amount is the count, while other items
                // come as one entry per piece with amount 1, so there the number of entries is the
                // count.
                if (stackable) {
                    ASSERT_EQ(items.size(), 1u);
                    count = items[0].amount;
                } else {
                    for (const auto& ref : items)
                        EXPECT_EQ(ref.amount, 1);
                    count = static_cast<int>(items.size());
                }
                ++seen[count];
                ClearPickups();
                world.Frames(1);
            }
            // The map keeps its keys sorted, so the counts come out ascending and can be compared
            // directly with the expected list.
            std::vector<int> counts;
            for (const auto& [n, times] : seen)
                counts.push_back(n);
            EXPECT_EQ(counts, c.possible) << c.min << ".." << c.max << (stackable ? " stackable" : "");
        }
    }
}

TEST_F(LootManagerTest, DropRateDecidesEachRowAndEverythingWonGoesIntoOnePickup) {
    // Rate 0 must not win even once in 50 tries, and when no row wins there is no pickup and no
    // onCreate call either.
    LootManager& never = MakeLooter({Row(knife, 1, 1, 0), Row(coin, 3, 3, 0)});
    for (int i = 0; i < 50; ++i)
        never.SpawnLoot(nullptr);
    world.Frames(1);
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(created, 0);

    // The middle row has rate 0 and is passed over. The others win for certain, giving two knife
    // entries and one stack of 4 coins: three entries in table order inside a single pickup.
    LootManager& always = MakeLooter({Row(knife, 2, 2, 1), Row(coin, 3, 3, 0), Row(coin, 4, 4, 1)});
    always.SpawnLoot(nullptr);
    world.Frames(1);
    ASSERT_EQ(Pickups().size(), 1u);
    EXPECT_EQ(created, 1);
    const auto& items = Pickups()[0]->items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].item.Get(), knife);
    EXPECT_EQ(items[1].item.Get(), knife);
    EXPECT_EQ(items[2].item.Get(), coin);
    EXPECT_EQ(items[2].amount, 4);

    int drops = 0;
    LootManager& half = MakeLooter({Row(coin, 1, 1, 0.5f)});
    for (int i = 0; i < 400; ++i) {
        // The counter already holds the drop of the looter above, so only its growth across this
        // call tells whether the roll won. Counting this way also needs no frame and no clearing
        // between rolls.
        const int before = created;
        half.SpawnLoot(nullptr);
        drops += created - before;
    }
    // 400 rolls at one half average 200 with a standard deviation of 10, so the bounds lie five
    // deviations out and chance alone will hardly fail them.
    EXPECT_GT(drops, 150);
    EXPECT_LT(drops, 250);
}

TEST_F(LootManagerTest, TheHealthsDeathDropsThePickupWhereTheCharacterStands) {
    LootManager& loot = MakeLooter({Row(coin, 5, 5, 1)}, {3, 0, 4});
    // MakeLooter never sets this field, so the LootManager must have found the HealthController on
    // its own object.
    ASSERT_TRUE(loot.healthController);
    // Leaves 6 of the 10 health: being hurt must not drop anything, only dying.
    loot.healthController->TakeDamage(4, nullptr);
    world.Frames(1);
    EXPECT_TRUE(Pickups().empty());
    loot.healthController->TakeDamage(100, nullptr);
    world.Frames(1);
    ASSERT_EQ(Pickups().size(), 1u);
    EXPECT_EQ(Pickups()[0]->GetTransform().GetPosition(), glm::vec3(3, 0, 4));
    EXPECT_EQ(Pickups()[0]->items[0].amount, 5);
}

TEST_F(LootManagerTest, TablesThatCannotDropAsWrittenAreRejectedWithTheirPlace) {
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"("collectionObject": "Pickup", "table": [{"item": "Coin", "min": 0, "max": 1000, "dropRate": 1}])", ""},
        {R"("table": [{"item": "Coin"}])", "at /components/0/collectionObject: missing"},
        {R"("collectionObject": "Pickup", "table": [{"min": 1}])", "at /components/0/table/0/item: missing"},
        {R"("collectionObject": "Pickup", "table": [{"item": "Knife", "min": 4, "max": 2}])",
         "at /components/0/table/0/min: 4 is above max 2"},
        {R"("collectionObject": "Pickup", "table": [{"item": "Knife", "max": 1001}])",
         "at /components/0/table/0: counts 1 to 1001 are not within 0 to 1000"},
        {R"("collectionObject": "Pickup", "table": [{"item": "Knife", "dropRate": 1.5}])",
         "at /components/0/table/0/dropRate: 1.5 is not 0 to 1"},
    };
    for (const auto& c : cases) {
        const std::string error = test::ConfigError("LootManager", c.fields);
        EXPECT_EQ(error.empty(), *c.error == '\0') << c.fields << ": " << error;
        // Searching for the expected text, not comparing the whole message, lets the message carry
        // more around it, such as the name of the file in front.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(LootManagerTest, AMinAboveMaxMadeInCodeIsReadAsTheRangeBetweenThem) {
    // With 4 and 2 swapped the range is 2 to 4, still without its upper end, so 2 and 3 are the
    // counts that may appear.
    LootManager& loot = MakeLooter({Row(knife, 4, 2, 1)});
    std::map<int, int> seen;
    for (int i = 0; i < 100; ++i) {
        loot.SpawnLoot(nullptr);
        world.Frames(1);
        ++seen[static_cast<int>(Pickups()[0]->items.size())];
        ClearPickups();
        world.Frames(1);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.count(2) && seen.count(3));
}

TEST_F(LootManagerTest, MissingPartsMadeInCodeDropNothing) {
    LootManager& noPickup = MakeLooter({Row(coin, 1, 1, 1)});
    noPickup.collectionObject = nullptr;
    noPickup.SpawnLoot(nullptr);
    // A missing template stops the drop altogether, while a row without an item still wins its
    // roll and brings a pickup with nothing in it. Both looters share the scene, so the single
    // pickup below also proves that the first one dropped none.
    LootManager& noItem = MakeLooter({Row(nullptr, 1, 2, 1)});
    noItem.SpawnLoot(nullptr);
    world.Frames(1);
    ASSERT_EQ(Pickups().size(), 1u);  // the pickup comes, empty
    EXPECT_TRUE(Pickups()[0]->items.empty());

    GameObject& bare = world.Make("Bare");
    // No HealthController is on this object, so the LootManager has no death to listen to and must
    // say so in the log when it starts.
    bare.AddComponent<LootManager>();
    world.Frames(1);
    EXPECT_TRUE(Log::Contains("no HealthController"));
}

}  // namespace
}  // namespace sky::game
