/*
 * Checks how an inventory stores items and moves them in and out of the hand. Adding merges
 * stackable items and splits others into single entries; equipping works on entry indices and
 * raises events. Those changes are followed through the animator's parameters and through a
 * watcher that keeps a label up to date. The fixture makes the item kinds in code and writes equip
 * and unequip events into one list, which keeps their relative order.
 */
#include "kits/character/ItemManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/animation/Animator.h"
#include "engine/foundation/Log.h"
#include "engine/ui/Text.h"
#include "kits/character/EquippedItemWatcher.h"
#include "support/TestWorld.h"

namespace sky::character {
namespace {

/// An item kind made in code.
std::unique_ptr<ItemDefinition> Kind(int id, const char* name, bool stackable) {
    auto kind = std::make_unique<ItemDefinition>();
    kind->id = id;
    kind->itemName = name;
    kind->stackable = stackable;
    return kind;
}

class ItemManagerTest : public ::testing::Test {
protected:
    ItemManagerTest() {
        inventory.onEquip.AddListener([this](int i) { events.push_back("equip " + std::to_string(i)); });
        inventory.onUnequip.AddListener([this](int i) { events.push_back("unequip " + std::to_string(i)); });
    }

    test::TestWorld world;
    GameObject& hero = world.Make("Hero");
    ItemManager& inventory = hero.AddComponent<ItemManager>();
    // The fixture owns the kinds and the inventory is handed raw pointers, so a kind must live as
    // long as a test uses the inventory holding it.
    std::unique_ptr<ItemDefinition> ammo = Kind(1, "Ammo", true);
    std::unique_ptr<ItemDefinition> pistol = Kind(2, "Pistol", false);
    std::unique_ptr<ItemDefinition> rifle = Kind(3, "Rifle", false);
    std::vector<std::string> events;
};

TEST_F(ItemManagerTest, AnEquipAreaCountOutsideItsRangeIsRejectedWithItsPlace) {
    EXPECT_EQ(test::ConfigError("ItemManager", R"("equipAreaCount": 16)"), "");
    // A huge count would once have asked for a table of billions of areas.
    for (const char* count : {"0", "17", "2000000000"})
        EXPECT_EQ(test::ConfigError("ItemManager", std::string(R"("equipAreaCount": )") + count),
                  fmt::format("Test.json: at /components/0/equipAreaCount: {} must be 1 to 16", count));
}

TEST_F(ItemManagerTest, StackablesShareAnEntryAndOtherItemsGetOneEach) {
    // Ammo stacks, so 5 and 3 become 8 in entry 0. Two pistols take entries 1 and 2, and the rifle
    // takes entry 3, which makes four entries from four calls.
    inventory.AddItem({ammo.get(), 5});
    inventory.AddItem({pistol.get(), 2});
    inventory.AddItem({ammo.get(), 3});
    inventory.AddItem({rifle.get(), 1});
    ASSERT_EQ(inventory.GetItemCount(), 4);
    EXPECT_EQ(inventory.GetItem(0), ammo.get());
    EXPECT_EQ(inventory.items[0].amount, 8);
    EXPECT_EQ(inventory.GetItem(1), pistol.get());
    EXPECT_EQ(inventory.GetItem(2), pistol.get());
    EXPECT_EQ(inventory.GetItem(3), rifle.get());
    // The argument is the item's id, not an index: 2 is the pistol's id, and its two single
    // entries add up.
    EXPECT_EQ(inventory.GetAmountOf(2), 2);
    EXPECT_EQ(inventory.GetItem(4), nullptr);

    // A missing kind and an amount of 0 are both refused; that is logged, but not as an error.
    inventory.AddItem({nullptr, 1});
    inventory.AddItem({rifle.get(), 0});
    EXPECT_EQ(inventory.GetItemCount(), 4);
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_TRUE(Log::Contains("Hero: ItemManager.AddItem refused an empty item"));
}

TEST_F(ItemManagerTest, EquippingSwapsTheItemInHandAndTheWatcherFollows) {
    AnimatorController controller;
    std::string error;
    // Equipping reports to the animator through these two parameters, so the controller has to
    // declare both.
    ASSERT_TRUE(testkit::MakeIdleController(
        controller,
        {{"EquipItem", AnimatorParameterType::Trigger, 0}, {"EquippedItemId", AnimatorParameterType::Int, 0}},
        error))
        << error;
    auto& animator = hero.AddComponent<Animator>();
    animator.controller = &controller;

    inventory.AddItem({pistol.get(), 1});
    inventory.AddItem({rifle.get(), 1});
    GameObject& hud = world.Make("HUD");
    auto& label = hud.AddComponent<Text>();
    auto& watcher = hud.AddComponent<EquippedItemWatcher>();
    watcher.txtItemName = &label;
    watcher.SetInventory(&inventory);
    // The listener is added after SetInventory, so the list holds just the changes made from here
    // on.
    std::vector<int> seen;
    watcher.onEquippedChanged.AddListener([&](int i) { seen.push_back(i); });

    // The arguments are the equip area and then the item index, so this puts entry 1, the rifle,
    // into area 0. The label and animator follow without a world step.
    EXPECT_TRUE(inventory.EquipItemToEquipSlot(0, 1));
    EXPECT_EQ(inventory.GetEquippedItem(0), rifle.get());
    EXPECT_TRUE(animator.GetBool("EquipItem"));
    // The animator receives the item's id, 3, not its index, 1.
    EXPECT_EQ(animator.GetInteger("EquippedItemId"), 3);
    EXPECT_TRUE(inventory.IsChangingEquipment());
    EXPECT_EQ(label.text, "Rifle");
    // The change lasts for equipTime; the small extra carries the clock safely past its end.
    world.Step(inventory.equipTime + 0.05);
    EXPECT_FALSE(inventory.IsChangingEquipment());

    // Equipping over an item puts the old one away first, which is why unequip 1 comes before
    // equip 0 in the event list.
    EXPECT_TRUE(inventory.EquipItemToEquipSlot(0, 0));
    inventory.UnequipCurrentEquippedItem(0);
    inventory.UnequipCurrentEquippedItem(0);  // empty hands: nothing to put away
    EXPECT_EQ(events, (std::vector<std::string>{"equip 1", "unequip 1", "equip 0", "unequip 0"}));
    EXPECT_EQ(inventory.GetEquippedIndex(0), -1);
    // The watcher reports a swap as one change: it goes from 1 straight to 0, with no -1 between,
    // although the inventory raised two events for it.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(watcher.GetEquippedItem(), nullptr);
    EXPECT_EQ(label.text, "");

    // Bad places are refused with a warning and change nothing.
    EXPECT_FALSE(inventory.EquipItemToEquipSlot(0, 2));
    EXPECT_FALSE(inventory.EquipItemToEquipSlot(1, 0));
    EXPECT_TRUE(Log::Contains("no item at index 2"));
    EXPECT_TRUE(Log::Contains("no equip area 1"));
    EXPECT_EQ(events.size(), 4u);
}

}  // namespace
}  // namespace sky::character
