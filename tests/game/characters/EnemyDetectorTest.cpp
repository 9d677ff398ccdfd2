/*
 * Checks how an enemy's detector sphere tells the hero from everything else and what it passes on
 * to the AI controller. The fixture bakes a floor, builds an enemy with a detector child and runs
 * two frames, so the sphere is sized before a test begins. Tests then move bodies across the
 * radius by setting positions and stepping the world, since contacts are noticed only during a
 * step. Results are read from the controller's fields and from the collider pairs that physics
 * ignores. The last test works without the fixture, because it needs a detector that has no
 * sphere.
 */
#include "game/characters/EnemyDetector.h"

#include <gtest/gtest.h>

#include "EnemyTestKit.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "support/Builders.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::game {
namespace {

using sky::test::MakeHero;
using test::MakeEnemy;

/// An idle enemy with a detector of DetectRange 10 at the origin, on a baked floor.
class EnemyDetectorTest : public ::testing::Test {
protected:
    EnemyDetectorTest() {
        sky::test::MakeGround(200);
        EXPECT_TRUE(NavigationWorld::Get().Bake());
        // DetectRange is set in the callback, before any frame runs, because the sphere takes its
        // radius from it at start. The detector sits on the enemy's first child.
        ai = &MakeEnemy(
            {0, 0, 0}, [](AICharacterController& a) { a.DetectRange = 10; }, true);
        detector = ai->GetTransform().GetChild(0).GetGameObject().GetComponent<EnemyDetector>();
        world.Frames(2);
    }

    /// A kinematic body with a capsule at `at`, tagged `tag`; its collider is returned.
    Collider& MakeBody(const char* name, const char* tag, const glm::vec3& at) {
        GameObject& go = world.Make(name);
        go.SetTag(tag);
        go.GetTransform().SetPosition(at);
        // Kinematic, so the body stays where the test puts it instead of falling or being pushed.
        go.AddComponent<Rigidbody>().isKinematic = true;
        return go.AddComponent<CapsuleCollider>();
    }

    sky::test::TestWorld world;
    AICharacterController* ai = nullptr;
    EnemyDetector* detector = nullptr;
};

TEST_F(EnemyDetectorTest, StartTagsTheObjectAndSizesTheSphereToDetectRange) {
    EXPECT_EQ(detector->GetGameObject().GetTag(), "Detector");
    ASSERT_TRUE(detector->myCollider);
    EXPECT_EQ(detector->myCollider->GetRadius(), 10);
}

TEST_F(EnemyDetectorTest, TheHeroIsReportedOnEntryAndExit) {
    GameObject& hero = MakeHero({0, 0, 30});
    // At 30 the hero is well outside the radius of 10, so a report here would be a false one. The
    // later moves to 5 and 40 cross the boundary inwards and outwards.
    world.Step(0.2);
    EXPECT_FALSE(ai->isEnemyDetected);
    hero.GetTransform().SetPosition({0, 0, 5});
    world.Step(0.1);
    EXPECT_TRUE(ai->isEnemyDetected);
    EXPECT_EQ(ai->Player.Get(), &hero.GetTransform());
    EXPECT_EQ(ai->state, 3);
    hero.GetTransform().SetPosition({0, 0, 40});
    world.Step(0.1);
    EXPECT_TRUE(ai->leftCollider);
}

TEST_F(EnemyDetectorTest, AHeroTaggedBelowAnUntaggedRootIsPassedAsTheCollidersOwnTransform) {
    GameObject& rig = world.Make("Rig");
    rig.GetTransform().SetPosition({0, 0, 4});
    rig.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& part = world.Make("Part", &rig.GetTransform());
    part.SetTag("Player");
    part.AddComponent<CapsuleCollider>();
    world.Step(0.1);
    EXPECT_TRUE(ai->isEnemyDetected);
    // The rigidbody is on the rig but the tag is on the part, so the controller must receive the
    // part and not the body's root.
    EXPECT_EQ(ai->Player.Get(), &part.GetTransform());
}

TEST_F(EnemyDetectorTest, AnythingElseIsIgnoredForGood) {
    Collider& walker = MakeBody("Walker", "Human", {0, 0, 4});
    world.Step(0.1);
    ASSERT_TRUE(detector->myCollider);
    // Ignoring is stored per pair of colliders, so shutting out the walker leaves the sphere open
    // to others, such as the hero at the end.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*detector->myCollider, walker));
    // Out and back in: still ignored, still nothing reported.
    walker.GetTransform().SetPosition({0, 0, 40});
    world.Step(0.1);
    walker.GetTransform().SetPosition({0, 0, 3});
    world.Step(0.1);
    EXPECT_TRUE(Physics::GetIgnoreCollision(*detector->myCollider, walker));
    EXPECT_FALSE(ai->isEnemyDetected);
    // The floor the sphere rests in is ignored the same way.
    Collider* floor = GameObject::FindWithTag("Ground")->GetComponent<BoxCollider>();
    EXPECT_TRUE(Physics::GetIgnoreCollision(*detector->myCollider, *floor));
    // And the hero still gets through.
    MakeHero({0, 0, 5});
    world.Step(0.1);
    EXPECT_TRUE(ai->isEnemyDetected);
}

TEST_F(EnemyDetectorTest, ASeenHeroIsNotPassedAgainAndADetectorWithoutControllerOnlyIgnores) {
    GameObject& hero = MakeHero({0, 0, 4});
    world.Step(0.1);
    ASSERT_TRUE(ai->isEnemyDetected);
    ai->isFollowing = false;  // would be set again by a second report
    hero.GetTransform().SetPosition({0, 0, 40});
    world.Step(0.1);
    hero.GetTransform().SetPosition({0, 0, 4});
    world.Step(0.05);
    EXPECT_FALSE(ai->isFollowing);

    // With the controller cleared, the hero's exit still reaches the detector, which must cope
    // with the null without logging an error.
    detector->AI = nullptr;
    hero.GetTransform().SetPosition({0, 0, 40});
    world.Step(0.1);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST(EnemyDetectorWithoutSphereTest, ReportsOnceAndDetectsNothing) {
    sky::test::TestWorld world;
    GameObject& go = world.Make("Eyes");
    go.AddComponent<EnemyDetector>();
    world.Frames(2);
    // One error after two frames: the missing collider is reported once, not on every frame.
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("no SphereCollider"));
}

}  // namespace
}  // namespace sky::game
