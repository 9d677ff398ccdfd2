/*
 * Follows a pickup from scene data into a hero's inventory. The fixture writes item definitions
 * and a street scene to a content folder and loads the scene, so the pickup's items are resolved
 * from asset names. One test walks the hero into the trigger, another calls Collect directly to
 * check who may take the items, and the last loads a faulty item definition.
 */
#include "kits/character/ItemCollection.h"

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "kits/character/ItemManager.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::character {
namespace {

using sky::test::MakeHero;

/// A street with a pickup loaded from a scene, its items named by asset; the hero walks in.
class ItemCollectionTest : public ::testing::Test {
protected:
    ItemCollectionTest() { EXPECT_TRUE(world.LoadScene("Street")); }
    // Releases the walking key even when an assertion cuts a test short, so that it does not stay
    // held afterwards.
    ~ItemCollectionTest() override { Input::InjectKey(KeyCode::W, false); }

    sky::test::ContentFolder content{
        {"build.json", R"({"scenes": ["Street"]})"},
        {"assets/items/Ammo.json",
         R"({"type": "ItemDefinition", "id": 1, "itemName": "Ammo", "stackable": true})"},
        {"assets/items/Pistol.json",
         R"({"type": "ItemDefinition", "id": 2, "itemName": "Pistol", "icon": "pistol"})"},
        {"assets/items/Nothing.json", R"({"type": "ItemDefinition", "id": 0})"},
        {"scenes/Street.json", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
            {"name": "Pickup", "position": [0, 0.5, 3], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
                {"type": "ItemCollection", "items": [{"item": "Ammo", "amount": 12}, {"item": "Pistol"}]}]}]})"}};
    // Must stay below content: the world is given that folder's path while the members are being
    // built.
    test::TestWorld world{content.Path(), 50};
};

TEST_F(ItemCollectionTest, WalkingIntoThePickupHandsItsItemsOverAndRemovesIt) {
    GameObject& hero = MakeHero();
    auto& inventory = hero.AddComponent<ItemManager>();
    // Held as a Ref because the pickup is destroyed during the test; the Ref then tests false,
    // where a raw pointer would dangle.
    Ref<ItemCollection> pickup = GameObject::Find("Pickup")->GetComponent<ItemCollection>();
    ASSERT_TRUE(pickup);
    int collected = 0;
    pickup->onCollect.AddListener([&](GameObject* by) {
        ++collected;
        EXPECT_EQ(by, &hero);
    });
    world.Step(0.2);
    EXPECT_EQ(inventory.GetItemCount(), 0);

    Input::InjectKey(KeyCode::W, true);
    // The trigger is 1 unit deep around z = 3, so its near face is at z = 2.5 and the hero has to
    // walk to it.
    world.Step(1.5);
    EXPECT_FALSE(pickup);
    EXPECT_EQ(GameObject::Find("Pickup"), nullptr);
    EXPECT_EQ(collected, 1);
    ASSERT_EQ(inventory.GetItemCount(), 2);
    EXPECT_EQ(inventory.GetItem(0)->itemName, "Ammo");
    // The amount comes from the scene entry; the pistol's entry gives none and still yields one
    // item.
    EXPECT_EQ(inventory.items[0].amount, 12);
    EXPECT_EQ(inventory.GetItem(1)->icon, "pistol");
}

TEST_F(ItemCollectionTest, OnlyAnInventoryWithTheCollectorTagTakesIt) {
    auto& pickup = *GameObject::Find("Pickup")->GetComponent<ItemCollection>();
    GameObject& enemy = world.Make("Enemy");
    enemy.SetTag("Enemy");
    enemy.AddComponent<ItemManager>();
    GameObject& hero = world.Make("Hero");
    hero.SetTag("Player");
    GameObject& hand = world.Make("Hand", &hero.GetTransform());
    auto& inventory = hero.AddComponent<ItemManager>();

    // The enemy does have an inventory, so it is the tag that rules it out. Neither refusal uses
    // the pickup up.
    EXPECT_FALSE(pickup.Collect(&enemy));
    EXPECT_FALSE(pickup.Collect(nullptr));
    EXPECT_TRUE(pickup.Collect(&hand));  // a collider on a child of the hero counts as the hero
    // No frame has passed since the first collection, so the pickup itself must remember that it
    // was taken, or the items would be handed over twice.
    EXPECT_FALSE(pickup.Collect(&hand));
    EXPECT_EQ(inventory.GetItemCount(), 2);
}

TEST_F(ItemCollectionTest, AnItemWithoutAnIdIsRejectedWithOneErrorLine) {
    // Clears earlier log lines so that the count of one belongs to this load alone.
    Log::ClearCaptured();
    EXPECT_EQ(world.Rt().GetAssets().Load<ItemDefinition>("Nothing"), nullptr);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("at /id: 0 must be above 0"));
    // A rejected definition does not keep its neighbours from loading.
    EXPECT_NE(world.Rt().GetAssets().Load<ItemDefinition>("Ammo"), nullptr);
}

}  // namespace
}  // namespace sky::character
