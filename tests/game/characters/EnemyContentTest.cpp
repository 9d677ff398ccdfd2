// The shipped enemy, projectile and pickup templates and their animator controllers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTestKit.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationWorld.h"
#include "game/characters/HitReaction.h"
#include "game/characters/LootManager.h"
#include "game/characters/RandomNPC.h"
#include "game/core/DestroySceneObject.h"
#include "kits/character/HealthController.h"
#include "kits/character/ItemCollection.h"
#include "kits/vehicle/TrafficManager.h"
#include "support/Builders.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::game {
namespace {

/// Names of the operations bound to an event.
template <class E>
std::vector<std::string> Calls(const E& event) {
    // Names come out in binding order, so the comparisons below check the order of the calls as
    // well as which ones are bound.
    std::vector<std::string> out;
    for (const EventBinding& b : event.bindings)
        out.push_back(b.operation.operation->name);
    return out;
}

// Each TEST_P below runs once per template name listed at INSTANTIATE_TEST_SUITE_P; GetParam() is
// that name and goes straight to test::Spawn.
class EnemyContentTest : public ::testing::TestWithParam<const char*> {
protected:
    // The world member is constructed before this body runs, so the ground is made and the
    // navigation baked inside a live world, and both are ready before a test spawns its enemy.
    EnemyContentTest() {
        sky::test::MakeGround(200);
        EXPECT_TRUE(NavigationWorld::Get().Bake());
    }
    sky::test::TestWorld world;
};

TEST_P(EnemyContentTest, TheTemplateCarriesEverythingAnEnemyNeeds) {
    GameObject& enemy = test::Spawn(GetParam(), {0, 0, 0});
    world.Frames(2);
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_EQ(enemy.GetTag(), "Enemy");
    auto* ai = enemy.GetComponent<AICharacterController>();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->Aggressive);
    EXPECT_TRUE(ai->agent && ai->anim && ai->AS);
    EXPECT_TRUE(ai->DeathSoundClip && ai->HurtSound && !ai->RoboSounds.empty());
    // ASSERT rather than EXPECT: with no attacks the loop further down would run zero times and
    // the test would pass without checking one.
    ASSERT_FALSE(ai->Attacks.empty());

    // Every attack fires from real points, and its animation state releases it by event.
    const AnimatorController& controller = *ai->anim->controller;
    for (const char* name : {"Idle", "Walk", "Follow"}) {
        const int p = controller.FindParameter(Animator::StringToHash(name));
        // A missing parameter gives a negative index. The test has to stop here, because the cast
        // to size_t on the next line would turn -1 into a huge subscript.
        ASSERT_GE(p, 0) << name;
        EXPECT_EQ(controller.parameters[static_cast<size_t>(p)].type, AnimatorParameterType::Bool) << name;
    }
    // The loop appends one trigger per attack, so an enemy with two attacks ends up needing Hit,
    // Dead, Attack0 and Attack1.
    std::vector<std::string> triggers{"Hit", "Dead"};
    for (size_t i = 0; i < ai->Attacks.size(); ++i) {
        const EnemyProjectiles& attack = ai->Attacks[i];
        EXPECT_TRUE(attack.prefab) << i;
        EXPECT_GT(attack.speed, 0) << i;
        EXPECT_GT(attack.attackDelay, 0) << i;
        ASSERT_FALSE(attack.spawnPoints.empty()) << i;
        // The points must belong to the enemy's own hierarchy, so that they move and turn with it.
        for (const Ref<Transform>& point : attack.spawnPoints)
            EXPECT_TRUE(point && point->IsChildOf(enemy.GetTransform()));
        // The index in Attacks ties three things together: the trigger name, the state name and
        // the event's argument. Attack 1 needs a trigger and a layer 0 state both called
        // "Attack1", whose event calls OnAttack with 1. Reordering Attacks without the controller
        // breaks this link.
        const std::string state = "Attack" + std::to_string(i);
        triggers.push_back(state);
        const int s = controller.FindState(0, Animator::StringToHash(state));
        ASSERT_GE(s, 0) << state;
        const auto& events = controller.layers[0].states[static_cast<size_t>(s)].events;
        // Exactly one event: a second one would call OnAttack twice in one pass of the state, and
        // with none the attack would never be released.
        ASSERT_EQ(events.size(), 1u) << state;
        EXPECT_EQ(events[0].function, "OnAttack");
        EXPECT_EQ(events[0].intArg, static_cast<int>(i));
        // Both bounds are strict, so an event placed right at 0 or at 1 fails.
        EXPECT_GT(events[0].time, 0);
        EXPECT_LT(events[0].time, 1);
    }
    for (const std::string& name : triggers) {
        const int p = controller.FindParameter(Animator::StringToHash(name));
        ASSERT_GE(p, 0) << name;
        EXPECT_EQ(controller.parameters[static_cast<size_t>(p)].type, AnimatorParameterType::Trigger) << name;
    }

    auto* detector = enemy.GetComponentInChildren<EnemyDetector>();
    ASSERT_NE(detector, nullptr);
    // The detector needs an object of its own: it is tagged "Detector" while the root is tagged
    // "Enemy", and one object cannot answer to both.
    EXPECT_NE(&detector->GetGameObject(), &enemy);
    EXPECT_EQ(detector->AI.Get(), ai);
    EXPECT_EQ(detector->GetGameObject().GetTag(), "Detector");
    ASSERT_TRUE(detector->myCollider);
    EXPECT_TRUE(detector->myCollider->IsTrigger());
    // Exact equality is meant: the radius is taken over from DetectRange, not computed from it.
    EXPECT_EQ(detector->myCollider->GetRadius(), ai->DetectRange);

    auto* health = enemy.GetComponent<character::HealthController>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(Calls(health->onReceiveDamage), (std::vector<std::string>{"HurtEnemy", "Hurt"}));
    // Blows show: the reaction has a health bar over the head, hidden until the first blow.
    auto* reaction = enemy.GetComponent<HitReaction>();
    ASSERT_NE(reaction, nullptr);
    ASSERT_TRUE(reaction->healthBar && reaction->healthFill);
    EXPECT_TRUE(reaction->healthFill->IsChildOf(reaction->healthBar->GetTransform()));
    EXPECT_FALSE(reaction->healthBar->IsActiveSelf());
    EXPECT_EQ(Calls(health->onDead), (std::vector<std::string>{"Kill_Enemy", "EnemyKilled"}));
    // Index 1 is EnemyKilled, by the order checked just above. Its binding names a type, which
    // must be the registry's entry for MissionManager.
    EXPECT_EQ(health->onDead.bindings[1].anyOf, TypeRegistry::Get().Find("MissionManager"));
    EXPECT_NE(enemy.GetComponent<DestroySceneObject>(), nullptr);
    auto* loot = enemy.GetComponent<LootManager>();
    ASSERT_NE(loot, nullptr);
    EXPECT_FALSE(loot->table.empty());
    ASSERT_TRUE(loot->collectionObject);
    EXPECT_EQ(loot->healthController.Get(), health);
}

TEST_P(EnemyContentTest, DamageHurtsAndDeathDropsLootAndRemovesTheEnemy) {
    GameObject& enemy = test::Spawn(GetParam(), {0, 0, 0});
    // The Ref turns false once the object is destroyed, which a plain C++ reference cannot show;
    // after the last step only the Ref may be used.
    Ref<GameObject> ref(enemy);
    auto* loot = enemy.GetComponent<LootManager>();
    // Every row is raised to 1 before the first frame, so that the drop does not hang on chance.
    for (LootType& row : loot->table)
        row.dropRate = 1;
    world.Frames(2);
    auto* health = enemy.GetComponent<character::HealthController>();
    // The first blow must hurt without killing, the second is far beyond what is left. Both log
    // lines are checked with no frame in between, so the bound calls have to run inside
    // TakeDamage.
    health->TakeDamage(1, nullptr);
    EXPECT_TRUE(Log::Contains("Enemy Hurt"));
    health->TakeDamage(1000, nullptr);
    EXPECT_TRUE(Log::Contains("Enemy Dead"));
    EXPECT_TRUE(enemy.GetComponent<AICharacterController>()->isDead);
    world.Frames(1);
    // The dropped pickup is looked up in the scene by its template's name. This reads through
    // loot, so it has to come before the long step, after which the enemy and its components are
    // gone.
    GameObject* pickup = Runtime::Get().GetActiveScene().FindByPath(loot->collectionObject->GetName());
    ASSERT_NE(pickup, nullptr);
    auto* items = pickup->GetComponent<character::ItemCollection>();
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->items.empty());
    world.Step(5.1);
    EXPECT_FALSE(ref);
}

TEST_P(EnemyContentTest, AnAttackReleasesItsProjectilesAtTheAnimationsEvent) {
    GameObject& hero = sky::test::MakeHero({0, 0, 40});  // far: the volley is still in flight when counted
    GameObject& enemy = test::Spawn(GetParam(), {0, 0, 0});
    auto* ai = enemy.GetComponent<AICharacterController>();
    world.Frames(2);
    // The target is set by hand and the attack started directly, so the test does not depend on
    // the detector noticing the hero.
    ai->Player = &hero.GetTransform();
    ai->PrepareToAttack(0);
    const size_t volley = ai->Attacks[0].spawnPoints.size();
    const std::string projectile = ai->Attacks[0].prefab->GetName();
    // Counts root objects carrying the prefab's name, so a projectile parented under the enemy
    // would not be found.
    auto count = [&] { return world.RootsNamed(projectile).size(); };
    // Nothing may appear at 0.1 s, which shows that PrepareToAttack only starts the animation. By
    // 0.1 + 0.6 = 0.7 s the event has passed, and one projectile per spawn point must exist; a
    // second volley would break the equality.
    world.Step(0.1);
    EXPECT_EQ(count(), 0u);
    world.Step(0.6);
    EXPECT_EQ(count(), volley);
}

INSTANTIATE_TEST_SUITE_P(Templates, EnemyContentTest,
                         ::testing::Values("EnemyRobot", "EnemyDrone", "EnemyHiveDrone"));

TEST(EnemyContentHoverTest, TheDroneHoversAndTheRobotWalks) {
    sky::test::TestWorld world;
    sky::test::MakeGround(50);
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    GameObject& drone = test::Spawn("EnemyDrone", {0, 0, 0});
    GameObject& robot = test::Spawn("EnemyRobot", {5, 0, 0});
    world.Frames(3);
    EXPECT_GT(drone.GetComponent<AICharacterController>()->AgentOffset, 0);
    // Both stand on the same flat ground, so the height difference comes from the drone's
    // AgentOffset; it has to exceed 1.
    EXPECT_GT(drone.GetTransform().GetPosition().y, robot.GetTransform().GetPosition().y + 1);
    EXPECT_EQ(robot.GetComponent<AICharacterController>()->AgentOffset, 0);
}

TEST(EnemyContentHiveTest, HiveDronesFarFromTheHeroAndUnseenAreRemovedStreetDronesStay) {
    sky::test::TestWorld world;
    sky::test::MakeGround(400);
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    GameObject& hero = world.Make("Hero");
    auto& traffic = world.Make("Traffic").AddComponent<vehicle::TrafficManager>();
    traffic.player = &hero.GetTransform();
    // The two far drones stand at mirrored places, 150 along z either way, so only the template
    // can explain why one is removed and the other stays. Refs are held because an object may be
    // destroyed during the frames.
    const Ref<GameObject> nearHive(test::Spawn("EnemyHiveDrone", {0, 0, 60}));
    const Ref<GameObject> farHive(test::Spawn("EnemyHiveDrone", {0, 0, 150}));
    const Ref<GameObject> farStreet(test::Spawn("EnemyDrone", {0, 0, -150}));
    world.Frames(3);
    EXPECT_TRUE(nearHive);
    EXPECT_FALSE(farHive);
    EXPECT_TRUE(farStreet);  // street enemies stay counted until killed, so they stay too
    // Removing a hive drone must leave this count alone; lowering it from 0 would give -1.
    EXPECT_EQ(traffic.currentEnemies, 0);
}

TEST(EnemyContentPedestrianTest, PedestriansDrawTheirClothesAtRandom) {
    sky::test::TestWorld world;
    GameObject& walker = test::Spawn("Pedestrian", {0, 0, 0});
    auto* npc = walker.GetComponent<RandomNPC>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->skinType, SkinType::Mesh);
    // With fewer than two looks there would be nothing to draw from.
    EXPECT_GE(npc->npcSkin.size(), 2u);
    world.Frames(1);
    // One look is worn, the others hidden, and the far-traffic remover watches the one worn.
    const GameObject* worn = nullptr;
    int shown = 0;
    for (const Ref<GameObject>& look : npc->npcSkin) {
        ASSERT_TRUE(look);
        if (!look->IsActiveSelf()) continue;
        ++shown;
        worn = look.Get();
    }
    // Exactly one active look also guarantees that worn is not null and is the only candidate when
    // it is dereferenced below.
    ASSERT_EQ(shown, 1);
    const auto* remover = walker.GetComponent<DestroySceneObject>();
    ASSERT_TRUE(remover && remover->myBody);
    // A body taken from one of the hidden looks would fail here.
    EXPECT_TRUE(remover->myBody->GetGameObject().GetTransform().IsChildOf(worn->GetTransform()));
}

}  // namespace
}  // namespace sky::game
