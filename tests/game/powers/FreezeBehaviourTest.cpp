/*
 * Checks that a freeze effect holds the first target its trigger touches for five seconds of real
 * time, then lets go, kills the target and hides the web. The fixture lays the ground, each test
 * puts targets and an effect near the origin, and stepping the world lets the trigger meet them.
 * The outcome is then read from the target's components, the web and the captured log. `web`
 * points at the web of the latest effect made, so a test with two effects sees only the second
 * one's.
 */
#include "game/powers/FreezeBehaviour.h"

#include <gtest/gtest.h>

#include "../characters/EnemyTestKit.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/PedestrianControl.h"
#include "support/Builders.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A freeze effect (a trigger box with a web inside) on flat ground.
class FreezeBehaviourTest : public ::testing::Test {
protected:
    // `world` is a member, so it is already built when this body runs and the ground has somewhere
    // to go.
    FreezeBehaviourTest() { sky::test::MakeGround(100); }

    // No frame runs in here, so the web is assigned before the effect's first step.
    FreezeBehaviour& MakeFreeze(const glm::vec3& at) {
        GameObject& go = world.Make("FreezeEffect");
        go.GetTransform().SetPosition(at);
        go.AddComponent<BoxCollider>().SetSize({2, 3, 2});
        go.GetComponent<BoxCollider>()->isTrigger = true;
        web = &world.Make("Web", &go.GetTransform());
        auto& freeze = go.AddComponent<FreezeBehaviour>();
        freeze.webModel = web;
        return freeze;
    }
    AICharacterController& MakeEnemy(const glm::vec3& at) {
        return test::MakeEnemy(at, [](AICharacterController& ai) { ai.Aggressive = true; });
    }

    sky::test::TestWorld world;
    GameObject* web = nullptr;
};

TEST_F(FreezeBehaviourTest, AnEnemyStaysFrozenFiveRealSecondsEvenInSlowMotionThenDies) {
    AICharacterController& enemy = MakeEnemy({0, 0, 0});
    Ref<AICharacterController> ai(&enemy);
    MakeFreeze({0, 1, 0});
    world.Frames(3);
    ASSERT_TRUE(enemy.FreezeAll);
    EXPECT_FALSE(enemy.GetComponent<Animator>()->IsEnabled());
    EXPECT_FALSE(enemy.GetComponent<NavMeshAgent>()->IsEnabled());
    EXPECT_EQ(enemy.GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
    // Read up to three frames after the touch, so the freeze may end about 0.05 s before `caught`
    // + 5. The checks at 4.9 and 5.05 lie on either side of that.
    const double caught = Time::RealTime();
    Time::SetTimeScale(0.25f);  // slow motion stretches game time, not the freeze
    // Counted in real time: at a quarter of normal speed, five game seconds would take twenty real
    // ones.
    while (Time::RealTime() - caught < 4.9)
        world.Frames(1);
    EXPECT_FALSE(enemy.isDead);
    EXPECT_TRUE(web->IsActiveSelf());
    while (Time::RealTime() - caught < 5.05)
        world.Frames(1);
    EXPECT_TRUE(enemy.isDead);
    EXPECT_FALSE(web->IsActiveSelf());
    EXPECT_TRUE(enemy.GetComponent<Animator>()->IsEnabled());
    EXPECT_TRUE(enemy.GetComponent<NavMeshAgent>()->IsEnabled());
    // The time scale is shared static state, so it goes back to 1 for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(FreezeBehaviourTest, OneEffectCatchesOneTarget) {
    AICharacterController& first = MakeEnemy({0, 0, 0});
    world.Frames(2);
    MakeFreeze({0, 1, 0});
    world.Frames(2);
    AICharacterController& second = MakeEnemy({0.5f, 0, 0});
    world.Frames(2);
    EXPECT_TRUE(first.FreezeAll);
    EXPECT_FALSE(second.FreezeAll);
    EXPECT_FALSE(web->GetComponentInParent<BoxCollider>()->IsEnabled());
}

TEST_F(FreezeBehaviourTest, TwoTargetsTouchedInTheSameStepStillMakeOneCatch) {
    AICharacterController& a = MakeEnemy({-0.3f, 0, 0});
    AICharacterController& b = MakeEnemy({0.3f, 0, 0});
    world.Frames(2);
    MakeFreeze({0, 1, 0});
    world.Frames(3);
    // Differing flags mean exactly one was caught; which of the two is left open.
    EXPECT_NE(a.FreezeAll, b.FreezeAll);
}

TEST_F(FreezeBehaviourTest, AFrozenEnemyFrozenAgainIsKilledOnce) {
    AICharacterController& enemy = MakeEnemy({0, 0, 0});
    world.Frames(2);
    MakeFreeze({0, 1, 0});
    // One second between the two effects gives their freezes different ends, which could otherwise
    // bring two deaths.
    world.Step(1);
    MakeFreeze({0, 1, 0.3f});
    world.Frames(2);
    world.Step(5);
    EXPECT_TRUE(enemy.isDead);
    int deaths = 0;
    for (const Log::Entry& e : Log::Captured())
        deaths += e.text == "Enemy Dead";
    EXPECT_EQ(deaths, 1);
}

TEST_F(FreezeBehaviourTest, APedestrianIsHeldAndThenDies) {
    GameObject& walker = test::Spawn("Pedestrian", {0, 0, 0});
    world.Frames(2);
    MakeFreeze({0, 1, 0});
    world.Frames(2);
    auto* control = walker.GetComponent<vehicle::PedestrianControl>();
    EXPECT_FALSE(control->IsEnabled());
    world.Step(4.8);
    EXPECT_FALSE(control->IsDead());
    // About 4.83 s had passed at the check before; this takes it to about 5.13, beyond the five.
    world.Step(0.3);
    EXPECT_TRUE(control->IsEnabled());
    EXPECT_TRUE(control->IsDead());
}

TEST_F(FreezeBehaviourTest, ATargetRemovedWhileFrozenLeavesOnlyTheWebToHide) {
    for (bool human : {false, true}) {
        SCOPED_TRACE(human);
        GameObject& target =
            human ? test::Spawn("Pedestrian", {0, 0, 0}) : MakeEnemy({0, 0, 0}).GetGameObject();
        world.Frames(2);
        MakeFreeze({0, 1, 0});
        world.Frames(2);
        world.Step(2);
        sky::Destroy(&target);
        world.Step(3.2);
        EXPECT_FALSE(web->IsActiveSelf());
        EXPECT_EQ(Log::ErrorCount(), 0);
        // The old effects go before the next round, so its target meets only a new one.
        for (GameObject* o : world.RootsNamed("FreezeEffect"))
            sky::Destroy(o);
        world.Frames(1);
    }
}

}  // namespace
}  // namespace sky::game
