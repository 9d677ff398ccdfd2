/*
 * Checks how a hero picks an enemy to face and how his head follows a target. The fixture places
 * two enemies within lock-on range and one far beyond it. Lock-on keeps a target from frame to
 * frame while switched on, whereas FindTargetInFront answers a single question about a cone and a
 * reach without changing that state. Head tracking is tested apart from both, with its target set
 * by hand.
 */
#include "kits/character/LockOn.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "CharacterTestKit.h"
#include "kits/character/HeadTrack.h"
#include "kits/character/HealthController.h"
#include "support/Builders.h"
#include "support/TestWorld.h"
#include "support/kits/Hero.h"

namespace sky::character {
namespace {

using sky::test::MakeGround;
using sky::test::MakeHero;
using testkit::MakeDummy;

/// A hero facing +Z with a lock-on and a head; enemies around him.
class LockOnTest : public ::testing::Test {
protected:
    LockOnTest() {
        MakeGround(200);
        head.SetLocalPosition({0, 1.7f, 0});
        track.head = &head;
        // Targets are chosen by tag, so a dummy without this one would be passed over.
        near.GetGameObject().SetTag("Enemy");
        far.GetGameObject().SetTag("Enemy");
        outOfRange.GetGameObject().SetTag("Enemy");
        world.Step(0.2);
    }

    test::TestWorld world{{}, 50};
    GameObject& hero = MakeHero();
    LockOn& lockOn = hero.AddComponent<LockOn>();
    Transform& head = world.Make("Head", &hero.GetTransform()).GetTransform();
    HeadTrack& track = hero.AddComponent<HeadTrack>();
    HealthController& near = MakeDummy("Near", {4, 0.9f, 4});
    HealthController& far = MakeDummy("Far", {-6, 0.9f, 6});
    HealthController& outOfRange = MakeDummy("Away", {0, 0.9f, 40});
};

TEST_F(LockOnTest, LocksTheNearestLivingEnemyInRangeAndTheHeroFacesIt) {
    world.Frames(1);
    EXPECT_EQ(lockOn.GetTarget(), nullptr);  // off until switched on
    lockOn.SetLockOn(true);
    world.Step(0.5);
    EXPECT_EQ(lockOn.GetTarget(), &near.GetGameObject());
    // Near stands at x = 4, z = 4, so the way to it is the diagonal; a dot product above 0.99
    // means facing within about 8 degrees of it.
    EXPECT_GT(glm::dot(hero.GetTransform().GetForward(), glm::normalize(glm::vec3(1, 0, 1))), 0.99f);

    // Killing the target is enough to move the lock to the next nearest within a frame.
    near.ChangeHealth(-100);
    world.Frames(1);
    EXPECT_EQ(lockOn.GetTarget(), &far.GetGameObject());
    far.ChangeHealth(-100);
    world.Frames(1);
    EXPECT_EQ(lockOn.GetTarget(), nullptr);  // the one left is out of range
    // IsLockedOn tells whether the mode is switched on, not whether there is a target, so it stays
    // true with nobody in range.
    EXPECT_TRUE(lockOn.IsLockedOn());

    lockOn.SetEnabled(false);
    EXPECT_FALSE(lockOn.IsLockedOn());
}

TEST_F(LockOnTest, TheTargetInFrontIsTheNearestLivingEnemyWithinTheConeAndReach) {
    // The hero faces +Z. Each case adds one dummy to the fixture's (near at 45 degrees right, 5.7
    // away; far at 45 degrees left, 8.5 away) and asks within 6 units and 60 degrees.
    struct Case {
        const char* what;
        glm::vec3 at;
        const char* tag;
        bool dead;
        const char* expected;
    };
    const Case cases[] = {
        {"a nearer enemy ahead wins", {0, 0.9f, 2}, "Enemy", false, "Extra"},
        {"one ahead but beyond reach leaves the near one", {0, 0.9f, 6.5f}, "Enemy", false, "Near"},
        {"one right behind is not in front", {0, 0.9f, -1}, "Enemy", false, "Near"},
        {"one at 80 degrees is outside the cone", {2, 0.9f, 0.35f}, "Enemy", false, "Near"},
        {"a dead one is passed over", {0, 0.9f, 2}, "Enemy", true, "Near"},
        {"so is one without the target tag", {0, 0.9f, 2}, "Untagged", false, "Near"},
        {"height does not count: one hovering above the hero's head ahead", {0, 2.5f, 1.5f}, "Enemy", false,
         "Extra"},
    };
    for (const Case& c : cases) {
        HealthController& extra = MakeDummy("Extra", c.at);
        extra.GetGameObject().SetTag(c.tag);
        if (c.dead) extra.ChangeHealth(-100);
        // The angle is measured to either side of straight ahead: near, at 45 degrees, is found
        // with 60. The dummy at 80 degrees is just 2 units away, so the angle alone rules it out.
        const GameObject* found = lockOn.FindTargetInFront(6, 60);
        EXPECT_EQ(found ? found->GetName() : "none", c.expected) << c.what;
        // The extra dummy must be gone before the next case, and the frame after this lets the
        // removal take effect.
        Destroy(&extra.GetGameObject());
        world.Frames(1);
    }
    EXPECT_FALSE(lockOn.IsLockedOn()) << "asking does not lock on";
    near.ChangeHealth(-100);
    EXPECT_EQ(lockOn.FindTargetInFront(6, 60), nullptr) << "far is out of reach";
    // Far is 8.5 units away on the level, outside a reach of 6 but inside 10.
    EXPECT_EQ(lockOn.FindTargetInFront(10, 60), &far.GetGameObject());
}

TEST_F(LockOnTest, TheHeadTurnsTowardTheTargetWithinItsLimitsAndBackWhenLost) {
    track.target = &near.GetTransform();  // 45 degrees to the right, a little below the eyes
    world.Step(0.5);
    EXPECT_TRUE(track.IsTracking());
    const glm::vec3 look = head.GetForward();
    // With x and z in this order the result is the yaw from +Z, positive to the right, so x = z
    // gives 45 degrees.
    EXPECT_NEAR(glm::degrees(std::atan2(look.x, look.z)), 45, 1);

    track.target = &outOfRange.GetTransform();
    // Straight behind is 180 degrees from the hero's facing, so the target is given up rather than
    // followed as far as the limit.
    outOfRange.GetTransform().SetPosition({0, 0.9f, -10});  // behind: beyond the yaw limit
    world.Step(0.5);
    EXPECT_FALSE(track.IsTracking());
    // A dot product above 0.9999 is within about 0.8 degrees of straight ahead, so the head has
    // come all the way back.
    EXPECT_GT(glm::dot(head.GetForward(), glm::vec3(0, 0, 1)), 0.9999f);
}

}  // namespace
}  // namespace sky::character
