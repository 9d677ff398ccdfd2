/*
 * Exercises an enemy's state machine on a baked floor: idle (0), walking (1) and chasing (3), with
 * attacks, death and removal. A test builds an enemy through MakeEnemy or MakeShooter, reports a
 * hero with PassTransform as the detector would, then steps the world and compares state, timer,
 * agent and animator with the expected moment. Much of the timing is checked from both sides, just
 * before and just after a change is due. The navigation mesh must be baked before an enemy needs
 * it, and again after ground is added.
 */
#include "game/characters/AICharacterController.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "EnemyTestKit.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationWorld.h"
#include "game/core/DestroySceneObject.h"
#include "kits/character/HealthController.h"
#include "support/Builders.h"
#include "support/Near.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::game {
namespace {

using sky::test::MakeGround;
using sky::test::MakeHero;
using sky::test::Near;
using test::MakeEnemy;

/// A 200 x 200 unit floor around the origin, baked.
class AICharacterControllerTest : public ::testing::Test {
protected:
    // The world member is built before this body runs, so the ground has a world to go into.
    // EXPECT is used because a fatal gtest assertion cannot return from a constructor.
    AICharacterControllerTest() {
        MakeGround(200);
        EXPECT_TRUE(NavigationWorld::Get().Bake());
    }

    /// Game times at which `ai.state` changed during `seconds` (the first entry is the start).
    std::vector<std::pair<double, int>> TrackStates(const AICharacterController& ai, double seconds) {
        // Samples once per frame, so a time is that of the first frame showing the new state, and
        // two changes within one frame count as one or none.
        std::vector<std::pair<double, int>> changes{{Time::GameTime(), ai.state}};
        const double end = Time::GameTime() + seconds;
        while (Time::GameTime() < end) {
            world.Frames(1);
            if (ai.state != changes.back().second) changes.emplace_back(Time::GameTime(), ai.state);
        }
        return changes;
    }

    // Reads the animator through the controller, so `anim` must be set; the tests run a frame
    // after creating the enemy first, or report a hero and then run one.
    [[nodiscard]] static bool Bool(const AICharacterController& ai, const char* name) {
        return ai.anim->GetBool(name);
    }

    sky::test::TestWorld world;
};

TEST_F(AICharacterControllerTest, AWanderingCharacterIdlesTwoSecondsAndWalksFour) {
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
        a.moveFreely = true;
        a.walkSpeed = 2;
    });
    world.Frames(1);
    EXPECT_EQ(ai.state, 0);
    EXPECT_TRUE(Bool(ai, "Idle"));
    EXPECT_TRUE(ai.agent->isStopped);
    EXPECT_EQ(ai.agent->speed, 0);

    // 2 + 4 + 2 + 4 = 12 s, so 12.5 s holds four changes and ends before a fifth at about 14 s.
    const auto changes = TrackStates(ai, 12.5);
    // Idle 2, walk 4 (standing at the destination if it arrives first), idle 2, walk 4; each
    // change lands in the frame after the timer ran out.
    const std::vector<std::pair<double, int>> expected{{2, 1}, {4, 0}, {2, 1}, {4, 0}};
    // One more than expected, as the first entry is the starting state.
    ASSERT_EQ(changes.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Compares the gaps between changes, so a frame lost at one change does not add to the
        // error at the next.
        EXPECT_NEAR(changes[i + 1].first - changes[i].first, expected[i].first, 0.035) << "change " << i;
        EXPECT_EQ(changes[i + 1].second, expected[i].second) << "change " << i;
    }
}

TEST_F(AICharacterControllerTest, AWalkReleasesTheAgentTowardsAReachableMeshPoint) {
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
        a.moveFreely = true;
        a.walkSpeed = 2.5f;
    });
    // Just past the two-second pause, while the walk is fresh.
    world.Step(2.05);
    ASSERT_EQ(ai.state, 1);
    EXPECT_TRUE(ai.startMove);
    EXPECT_TRUE(Bool(ai, "Walk"));
    EXPECT_FALSE(Bool(ai, "Idle"));
    EXPECT_FALSE(ai.agent->isStopped);
    EXPECT_EQ(ai.agent->speed, 2.5f);
    EXPECT_TRUE(Near(ai.agent->GetDestination(), ai.destPos, 0.1f));
    const glm::vec3 before = ai.GetTransform().GetPosition();
    world.Step(1.0);
    // At 2.5 units a second the walk could cover 2.5 units; the low bound leaves room for speeding
    // up and for a near destination.
    EXPECT_GT(glm::distance(ai.GetTransform().GetPosition(), before), 0.5f);
}

TEST_F(AICharacterControllerTest, WithoutMoveFreelyThePauseEndsWithAllThreeBoolsOff) {
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController&) {});
    // The two-second pause is over, yet the state remains 0: without moveFreely there is no walk
    // to go to, and the animator is left with none of its three bools set.
    world.Step(2.2);
    EXPECT_EQ(ai.state, 0);
    EXPECT_FALSE(Bool(ai, "Idle"));
    EXPECT_FALSE(Bool(ai, "Walk"));
    EXPECT_FALSE(Bool(ai, "Follow"));
    EXPECT_FALSE(ai.startMove);
}

TEST_F(AICharacterControllerTest, StayIdleSwitchesTheTimersOff) {
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
        a.moveFreely = true;
        a.StayIdle = true;
    });
    // Long enough for a full cycle of idling and walking if the timers were running.
    world.Step(10);
    EXPECT_EQ(ai.state, 0);
    EXPECT_EQ(ai.c_time, 0);
    EXPECT_TRUE(Bool(ai, "Idle"));
}

TEST_F(AICharacterControllerTest, TenUnreachablePicksInARowStartAFreshPause) {
    // The character stands on an island of area 3; walk destinations only come from area 0,
    // which it cannot reach.
    sky::test::MakeGround(6, {-200, 0, 0}).GetComponent<NavMeshSource>()->area = 3;
    // Ground made after the fixture's bake is not part of the mesh until it is baked again.
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    auto& ai = MakeEnemy({-200, 0, 0}, [](AICharacterController& a) {
        a.moveFreely = true;
        // The main floor begins at x = -100 and the character stands at x = -200, so a radius of
        // 150 reaches well onto it. Picks therefore find points there, but no path leads to them.
        a.MoveRadius = 150;
    });
    world.Frames(1);
    // Waits out the first pause. The frame that ends it already makes the first pick, which is why
    // the counts below begin at 1.
    while (ai.c_time > 0)
        world.Frames(1);
    std::vector<float> counts;
    for (int i = 0; i < 10; ++i) {
        // tempStoppingDist serves as the counter of failed picks, one per frame. The tenth sets it
        // back to 0 and starts the pause again.
        counts.push_back(ai.tempStoppingDist);
        world.Frames(1);
    }
    EXPECT_EQ(counts, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(ai.state, 0);
    EXPECT_GT(ai.c_time, 1.9f);  // the fresh pause
    EXPECT_TRUE(Bool(ai, "Idle"));
}

TEST_F(AICharacterControllerTest, OnlyAPartialPathIsUnreachable) {
    MakeGround(20, {300, 0, 0});  // an island the main floor does not join
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController&) {});
    world.Frames(2);
    // The main floor spans -100 to 100. The first target lies on it, the second on the island
    // centred at x = 300, and the third beyond the floor's edge where there is no mesh at all.
    const struct {
        glm::vec3 target;
        bool reachable;
    } cases[] = {{{40, 0, 40}, true}, {{300, 0, 0}, false}, {{90, 0, 300}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ai.IsDestinationReachable(c.target), c.reachable) << c.target.x << ", " << c.target.z;

    // No mesh under the character: the path is invalid, which counts as reachable.
    auto& stray = MakeEnemy({2000, 0, 2000}, [](AICharacterController&) {});
    // Lets the stray start before it is asked for a path.
    world.Frames(1);
    EXPECT_TRUE(stray.IsDestinationReachable({0, 0, 0}));
}

TEST_F(AICharacterControllerTest, RandomPointsComeFromTheMeshOrElseTheOrigin) {
    auto& ai = MakeEnemy({50, 0, 50}, [](AICharacterController& a) { a.MoveRadius = 20; });
    world.Frames(1);
    // The picks are random, so many are tried and each is held to the bounds rather than to a
    // value.
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 p = ai.RandomNavmeshLocation();
        EXPECT_NEAR(p.y, 0, 0.3f);
        // Twice the MoveRadius of 20, so a point somewhat outside the radius still passes.
        EXPECT_LE(glm::distance(p, glm::vec3(50, 0, 50)), 40.f);
    }
    // The nearest mesh is far outside a radius of 5, so the search finds nothing and the result is
    // exactly the origin.
    auto& stray = MakeEnemy({2000, 0, 2000}, [](AICharacterController& a) { a.MoveRadius = 5; });
    world.Frames(1);
    EXPECT_EQ(stray.RandomNavmeshLocation(), glm::vec3(0));
}

TEST_F(AICharacterControllerTest, PassTransformStartsTheChaseOnlyForAnUnseenHeroWhileNotFrozen) {
    GameObject& hero = MakeHero({0, 0, 30});
    GameObject& other = world.Make("Walker");
    other.SetTag("Human");
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
        a.runSpeed = 4;
        a.RoboSounds = {Runtime::Get().GetAssets().Load<AudioClip>("EnemyRobotAlert")};
    });
    world.Frames(2);

    // A tagged walker that is not the hero is ignored, and so is the hero while the character is
    // frozen.
    ai.PassTransform(&other.GetTransform());
    EXPECT_FALSE(ai.isEnemyDetected);
    ai.FreezeState(true);
    ai.PassTransform(&hero.GetTransform());
    EXPECT_FALSE(ai.isEnemyDetected);
    ai.FreezeState(false);

    const int64_t played = AudioSystem::Get().GetPlayCount();
    // Set by hand so that the new detection has something to clear.
    ai.leftCollider = true;
    ai.PassTransform(&hero.GetTransform());
    // No frame has run since the report, so all that follows is done by PassTransform itself. The
    // agent already has the running speed but is still stopped: movement begins with the frames
    // after.
    EXPECT_TRUE(ai.isEnemyDetected);
    EXPECT_FALSE(ai.leftCollider);
    EXPECT_EQ(ai.Player.Get(), &hero.GetTransform());
    EXPECT_EQ(ai.state, 3);
    EXPECT_TRUE(ai.isFollowing);
    EXPECT_FALSE(ai.isAttacking);
    EXPECT_EQ(ai.c_time, 0);
    EXPECT_TRUE(ai.agent->isStopped);
    EXPECT_EQ(ai.agent->speed, 4);
    EXPECT_EQ(ai.destPos, hero.GetTransform().GetPosition());
    EXPECT_TRUE(Bool(ai, "Follow"));
    EXPECT_FALSE(Bool(ai, "Walk"));
    EXPECT_FALSE(Bool(ai, "Idle"));
    ASSERT_EQ(AudioSystem::Get().GetPlayCount(), played + 1);
    EXPECT_EQ(AudioSystem::Get().History().back().clip, "EnemyRobotAlert");

    // A second report of the same hero changes nothing.
    ai.isFollowing = false;
    ai.PassTransform(&hero.GetTransform());
    EXPECT_FALSE(ai.isFollowing);
}

TEST_F(AICharacterControllerTest, AHeroReportedBeforeTheFirstFrameIsChasedFromTheFirstFrame) {
    // Contacts of the first physics step come before Start: the detector may report at once.
    GameObject& hero = MakeHero({0, 0, 20});
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
        a.Aggressive = true;
        a.runSpeed = 4;
    });
    // Called before any frame has run, so the start-up work of the first frame must not undo the
    // chase.
    ai.PassTransform(&hero.GetTransform());
    world.Frames(1);
    EXPECT_EQ(ai.state, 3);
    EXPECT_TRUE(ai.isFollowing);
    EXPECT_EQ(ai.agent->speed, 4);
    EXPECT_TRUE(Bool(ai, "Follow"));
    world.Step(1);
    // One second at speed 4 covers at most about 4 units; 3 allows for speeding up.
    EXPECT_GT(ai.GetTransform().GetPosition().z, 3);
}

/// An aggressive robot-like enemy with one attack of `delay` seconds from a gun child.
AICharacterController& MakeShooter(const glm::vec3& at, float attackDistance, float delay) {
    // MakeEnemy is called without its last argument here, so no detector child is added and the
    // gun becomes child 0, which the aiming check relies on.
    auto& ai = MakeEnemy(at, [&](AICharacterController& a) {
        a.Aggressive = true;
        a.runSpeed = 5;
        a.AttackDistance = attackDistance;
    });
    GameObject& gun = GameObject::Create("Gun", &ai.GetTransform());
    gun.GetTransform().SetLocalPosition({0, 1.2f, 0.6f});
    // Attacks is filled in after the enemy is made but before its first frame. The gun's transform
    // is the one muzzle, and `delay` becomes the attack's wait.
    ai.Attacks = {EnemyProjectiles{
        Runtime::Get().GetAssets().Load<Template>("ProjectileBolt"), 1400, {&gun.GetTransform()}, delay}};
    return ai;
}

TEST_F(AICharacterControllerTest, TheChaseRunsStraightAtTheHeroAndAttacksWithinAttackDistance) {
    GameObject& hero = MakeHero({0, 0, 30});
    auto& ai = MakeShooter({0, 0, 0}, 6, 1.5f);
    world.Frames(2);
    ai.PassTransform(&hero.GetTransform());
    // Speed 5 for one second puts the enemy at z = 5, and x near 0 shows that it ran straight.
    world.Step(1.0);
    EXPECT_NEAR(ai.GetTransform().GetPosition().z, 5, 0.3f);
    EXPECT_NEAR(ai.GetTransform().GetPosition().x, 0, 0.05f);
    EXPECT_FALSE(ai.isAttacking);

    // The hero stands at z = 30, so the attack distance of 6 is reached at z = 24, after nearly 5
    // s of running. The limit of 10 s keeps a failed chase from looping for ever.
    while (!ai.isAttacking && Time::GameTime() < 10)
        world.Frames(1);
    ASSERT_TRUE(ai.isAttacking);
    const Transform& self = ai.GetTransform();
    EXPECT_LE(glm::distance(self.GetPosition(), hero.GetTransform().GetPosition()), 6.f);
    EXPECT_FALSE(ai.isFollowing);
    EXPECT_TRUE(ai.agent->isStopped);
    // The wait is loaded with the attack's delay when the attack begins.
    EXPECT_NEAR(ai.c_time, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::dot(self.GetForward(), glm::vec3(0, 0, 1)), 1, 1e-3f);
    // The gun aims at the centre of the hero's body box, not at his feet.
    const Transform& gun = self.GetChild(0);
    const glm::vec3 toBody =
        glm::normalize(glm::vec3(0, 1, hero.GetTransform().GetPosition().z) - gun.GetPosition());
    // A dot product of 0.999 allows the gun about 2.5 degrees of error.
    EXPECT_GT(glm::dot(gun.GetForward(), toBody), 0.999f);
    // The animator enters the attack state a frame after the trigger.
    world.Frames(1);
    EXPECT_TRUE(ai.anim->GetCurrentStateInfo(0).IsName("Attack0"));
}

TEST_F(AICharacterControllerTest, AHeroInRangeIsAttackedOncePerAttackDelayCountedFromEachRelease) {
    GameObject& hero = MakeHero({0, 0, 4});
    auto& health = *hero.GetComponent<character::HealthController>();
    auto& ai = MakeShooter({0, 0, 0}, 6, 1.5f);
    world.Frames(2);
    ai.PassTransform(&hero.GetTransform());

    std::vector<double> attacks;  // PrepareToAttack moments
    std::vector<double> hits;     // damage taken by the hero
    int lastHealth = health.GetCurrentHealth();
    bool wasAttacking = false;
    const glm::vec3 stand = ai.GetTransform().GetPosition();
    while (Time::GameTime() < 9) {
        world.Frames(1);
        // Counts the change from not attacking to attacking, since the flag stays up for several
        // frames.
        if (ai.isAttacking && !wasAttacking) attacks.push_back(Time::GameTime());
        wasAttacking = ai.isAttacking;
        if (health.GetCurrentHealth() != lastHealth) hits.push_back(Time::GameTime());
        lastHealth = health.GetCurrentHealth();
    }
    // Attacks begin every 0.4 + 1.5 = 1.9 s, so roughly at 0, 1.9, 3.8, 5.7 and 7.6 s within the 9
    // s.
    ASSERT_GE(attacks.size(), 4u);
    // The release comes 0.4 s into Attack0 (0.5 of 0.8 s); the wait of 1.5 s restarts there.
    for (size_t i = 1; i < attacks.size(); ++i)
        EXPECT_NEAR(attacks[i] - attacks[i - 1], 1.9, 0.06) << i;
    // Each shot reached the hero. The loop ends at a moment when none is under way: the last
    // release is near 8 s and the next attack would begin near 9.5 s.
    EXPECT_EQ(hits.size(), attacks.size());
    EXPECT_EQ(health.GetCurrentHealth(),
              100 - test::ProjectileDamage("ProjectileBolt") * static_cast<int>(hits.size()));
    // With the hero in range from the start, the enemy never needs to move.
    EXPECT_TRUE(Near(ai.GetTransform().GetPosition(), stand, 1e-3f));
}

TEST_F(AICharacterControllerTest, SightIsLostOnlyBeyondLostSightDistanceAfterTheHeroLeftTheSphere) {
    // The expected result is worked out from the component's own LostSightDistance, not from a
    // number written here.
    for (const float distance : {60.f, 80.f}) {
        GameObject& hero = MakeHero({0, 0, 20});
        auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
            a.Aggressive = true;
            a.AttackDistance = 1;
        });
        world.Frames(2);
        ai.PassTransform(&hero.GetTransform());
        ai.runSpeed = 0;  // a watcher that does not follow
        hero.GetTransform().SetPosition({0, 0, distance});
        // Distance alone does not end the chase: the hero must also have left the detector, which
        // ExitCollider reports next.
        world.Frames(3);
        EXPECT_EQ(ai.state, 3) << distance;  // not yet left the sphere
        ai.ExitCollider(&hero.GetTransform());
        world.Frames(2);
        const bool lost = distance >= ai.LostSightDistance;
        EXPECT_EQ(ai.state, lost ? 0 : 3) << distance;
        EXPECT_EQ(ai.isEnemyDetected, !lost) << distance;
        // The flag stays up while the chase goes on and is cleared once sight is lost.
        EXPECT_EQ(ai.leftCollider, !lost) << distance;
        // Both are removed and a frame is run, so the next round does not meet the old hero or
        // enemy.
        sky::Destroy(&hero);
        sky::Destroy(&ai.GetGameObject());
        world.Frames(1);
    }
}

TEST_F(AICharacterControllerTest, TheHerosDeathEndsAggressionAtTheNextRelease) {
    GameObject& hero = MakeHero({0, 0, 4});
    auto& ai = MakeShooter({0, 0, 0}, 6, 1.5f);
    // Needed for the end of the test: without it the character would not walk once the pause is
    // over.
    ai.moveFreely = true;
    world.Frames(2);
    ai.PassTransform(&hero.GetTransform());
    while (!ai.isAttacking)
        world.Frames(1);
    // The hero dies after the attack has begun but before its release; the loop below waits for
    // the controller to notice.
    hero.GetComponent<character::HealthController>()->TakeDamage(1000, nullptr);
    while (!ai.PlayerDied && Time::GameTime() < 5)
        world.Frames(1);
    ASSERT_TRUE(ai.PlayerDied);
    EXPECT_EQ(ai.state, 0);
    EXPECT_NEAR(ai.c_time, 1.5f, 0.02f);  // attackDelay, not idleTime
    EXPECT_TRUE(Bool(ai, "Idle"));
    const double diedAt = Time::GameTime();
    int attacks = 0;
    bool wasAttacking = ai.isAttacking;
    // Stops at 1.4 s, short of the 1.5 s pause; the 0.3 s step that follows crosses its end.
    while (Time::GameTime() < diedAt + 1.4) {
        world.Frames(1);
        attacks += ai.isAttacking && !wasAttacking;
        wasAttacking = ai.isAttacking;
        EXPECT_EQ(ai.state, 0);
    }
    world.Step(0.3);
    EXPECT_EQ(ai.state, 1);  // the idle pause over, it wanders
    world.Step(8);
    EXPECT_EQ(attacks, 0);
    EXPECT_TRUE(ai.PlayerDied);
}

TEST_F(AICharacterControllerTest, ANonAggressiveCharacterThatSawTheHeroStaysInStateThree) {
    GameObject& hero = MakeHero({0, 0, 3});
    auto& ai = MakeShooter({0, 0, 0}, 6, 1);
    // MakeShooter sets the flag, so it is taken back here. The enemy keeps its attack and has the
    // hero in range, and still must not use it.
    ai.Aggressive = false;
    ai.moveFreely = true;
    world.Frames(2);
    ai.PassTransform(&hero.GetTransform());
    // Leaving the sphere and going far away would end an aggressive character's chase; this one
    // does not react to either.
    ai.ExitCollider(&hero.GetTransform());
    hero.GetTransform().SetPosition({0, 0, 95});
    const glm::vec3 stand = ai.GetTransform().GetPosition();
    const auto changes = TrackStates(ai, 10);
    // Just the starting entry: the state did not change in ten seconds.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(ai.state, 3);
    EXPECT_TRUE(Bool(ai, "Follow"));
    EXPECT_TRUE(ai.isEnemyDetected);
    EXPECT_FALSE(ai.isAttacking);
    EXPECT_TRUE(Near(ai.GetTransform().GetPosition(), stand, 1e-3f));
}

TEST_F(AICharacterControllerTest, AHitPlaysTheHurtSoundAndTriggerAndChangesNothingElse) {
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
        a.HurtSound = Runtime::Get().GetAssets().Load<AudioClip>("EnemyHurt");
    });
    world.Frames(2);
    const int stateBefore = ai.state;
    const float timerBefore = ai.c_time;
    ai.HurtEnemy();
    EXPECT_TRUE(Log::Contains("Enemy Hurt"));
    // No frame has run, so the trigger is still set and can be read like a bool. The next frame
    // uses it up to enter the Hit state.
    EXPECT_TRUE(ai.anim->GetBool("Hit"));
    EXPECT_EQ(AudioSystem::Get().History().back().clip, "EnemyHurt");
    // Exact comparisons hold because no time passes between the two readings.
    EXPECT_EQ(ai.state, stateBefore);
    EXPECT_EQ(ai.c_time, timerBefore);
    world.Frames(1);
    EXPECT_TRUE(ai.anim->GetCurrentStateInfo(0).IsName("Hit"));
}

TEST_F(AICharacterControllerTest, DeathStopsEverythingDisablesTheDetectorAndRemovesTheCharacter) {
    // The removal must come at the same time with or without a DestroySceneObject on the
    // character.
    for (const bool withRemover : {true, false}) {
        auto& ai = MakeEnemy(
            {0, 0, 0},
            [](AICharacterController& a) {
                a.moveFreely = true;
                a.DeathSoundClip = Runtime::Get().GetAssets().Load<AudioClip>("EnemyRobotDeath");
            },
            true);
        if (withRemover) ai.GetGameObject().AddComponent<DestroySceneObject>();
        // Turns false when the object is destroyed, so it can be tested after `ai` has become a
        // dangling reference.
        Ref<GameObject> body(ai.GetGameObject());
        world.Step(2.1);
        ASSERT_EQ(ai.state, 1);
        Log::ClearCaptured();
        ai.Kill_Enemy();
        // A second kill must do nothing, hence the single "Enemy Dead" counted below. The log was
        // cleared first so that the previous round's entry does not count.
        ai.Kill_Enemy();
        EXPECT_EQ(std::count_if(Log::Captured().begin(), Log::Captured().end(),
                                [](const Log::Entry& e) { return e.text == "Enemy Dead"; }),
                  1);
        EXPECT_TRUE(ai.isDead);
        EXPECT_TRUE(ai.FreezeAll);
        EXPECT_FALSE(ai.isFollowing);
        EXPECT_FALSE(ai.startMove);
        EXPECT_EQ(ai.state, 0);
        EXPECT_EQ(ai.c_time, ai.idleTime);
        EXPECT_TRUE(ai.agent->isStopped);
        EXPECT_EQ(ai.agent->speed, 0);
        // The last argument given to MakeEnemy added the detector, which is child 0 here and has
        // to stop reporting heroes.
        EXPECT_FALSE(
            ai.GetTransform().GetChild(0).GetGameObject().GetComponent<SphereCollider>()->IsEnabled());
        EXPECT_EQ(AudioSystem::Get().History().back().clip, "EnemyRobotDeath");
        // A dead character no longer reacts to hits.
        ai.HurtEnemy();
        EXPECT_FALSE(Log::Contains("Enemy Hurt"));
        world.Step(0.3);  // past the blend into the walk, which holds transitions back
        EXPECT_TRUE(ai.anim->GetCurrentStateInfo(0).IsName("Dead"));
        // 0.3 + 4.5 = 4.8 s after death the body is still there; the next 0.3 s pass the
        // five-second mark.
        world.Step(4.5);
        EXPECT_TRUE(body) << withRemover;
        EXPECT_EQ(body->GetComponent<AICharacterController>()->state, 0);
        world.Step(0.3);
        EXPECT_FALSE(body) << withRemover;
    }
}

// The offset shrinks by 10 units a second. From 1.5 it reaches the ground after 0.15 s and removal
// follows 2.5 s later, at 2.65 s. From 40 that would take 4 + 2.5 = 6.5 s, so the general limit of
// 5 s comes first.
TEST_F(AICharacterControllerTest, AHoveringCharacterSinksAfterDeathAndGoesWhicheverComesFirst) {
    const struct {
        float offset;
        double removedAfter;  // seconds after death
    } cases[] = {{1.5f, 0.15 + 2.5}, {40.f, 5.0}};
    for (const auto& c : cases) {
        auto& ai = MakeEnemy({0, 0, 0}, [&](AICharacterController& a) { a.AgentOffset = c.offset; });
        Ref<GameObject> body(ai.GetGameObject());
        world.Frames(3);
        EXPECT_EQ(ai.agent->baseOffset, c.offset);
        EXPECT_NEAR(ai.GetTransform().GetPosition().y, c.offset,
                    0.3f);  // the mesh lies a little above the floor
        ai.Kill_Enemy();
        world.Step(0.1);
        EXPECT_NEAR(ai.agent->baseOffset, c.offset - 1, 0.1f);
        // Brings the time to 0.1 s before the expected removal; the next step ends 0.1 s after it.
        // For the low case that is 2.55 s and 2.75 s.
        world.Step(c.removedAfter - 0.2);
        EXPECT_TRUE(body) << c.offset;
        world.Step(0.2);
        EXPECT_FALSE(body) << c.offset;
    }
}

TEST_F(AICharacterControllerTest, AnAggressiveCharacterWithoutAttacksChasesAndHaltsAtAttackDistance) {
    GameObject& hero = MakeHero({0, 0, 30});
    auto& ai = MakeEnemy({0, 0, 0}, [](AICharacterController& a) {
        a.Aggressive = true;
        a.runSpeed = 6;
        a.AttackDistance = 5;
    });
    world.Frames(2);
    ai.PassTransform(&hero.GetTransform());
    // More than enough time: the 25 units to the halting point take a little over 4 s at speed 6.
    world.Step(8);
    const float d = glm::distance(ai.GetTransform().GetPosition(), hero.GetTransform().GetPosition());
    // The character stops with the hero just inside the attack distance, a little short of 5 where
    // the last frame carried it on.
    EXPECT_GT(d, 4.8f);
    EXPECT_LE(d, 5.1f);
    EXPECT_FALSE(ai.isAttacking);
    EXPECT_EQ(ai.state, 3);
    // Read from a file, such a character is a mistake.
    EXPECT_EQ(sky::test::ConfigError("AICharacterController", R"("Aggressive": true)"),
              "Test.json: at /components/0/Attacks: an Aggressive character needs at least one attack");
    // One entry is enough to pass the check, even with no fields given.
    EXPECT_EQ(sky::test::ConfigError("AICharacterController", R"("Aggressive": true, "Attacks": [{}])"), "");
}

TEST_F(AICharacterControllerTest, AttackIndicesOutsideAttacksAreReportedOnceAndIgnored) {
    GameObject& hero = MakeHero({0, 0, 4});
    auto& ai = MakeShooter({0, 0, 0}, 6, 1);
    world.Frames(2);
    // Set directly and not through PassTransform, so no chase starts and any projectile comes from
    // the calls below.
    ai.Player = &hero.GetTransform();
    Log::ClearCaptured();
    ai.OnAttack(3);
    ai.PrepareToAttack(-1);
    ai.CanAttackAgain(7);
    // Three bad calls leave one error, which names the first of them.
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("OnAttack(3) names no attack"));
    world.Frames(2);
    EXPECT_EQ(world.RootsNamed("ProjectileBolt").size(), 0u);
    // The earlier bad indices have not blocked the valid one: attack 0 still fires a single
    // projectile.
    ai.OnAttack(0);
    world.Frames(1);
    EXPECT_EQ(world.RootsNamed("ProjectileBolt").size(), 1u);
}

}  // namespace
}  // namespace sky::game
