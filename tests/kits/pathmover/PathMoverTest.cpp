/*
 * Drives an object along a waypoint path in a simulated world, checking when the move ends and
 * fires its event, and that waypoints may come from a list or from child objects.
 */
#include <gtest/gtest.h>

#include "kits/pathmover/PathMover.h"
#include "support/TestWorld.h"

namespace sky::pathmover {
namespace {

TEST(PathMoverTest, ReachesThePathEndAndFiresItsEventOnce) {
    test::TestWorld world;
    auto& path = world.Make("Path").AddComponent<WaypointPath>();
    path.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    GameObject& walker = world.Make("W");
    walker.GetTransform().SetPosition({-5, 0, 0});
    auto& mover = walker.AddComponent<PathMover>();
    mover.path = &path;
    mover.speed = 10;
    mover.ease = Ease::OutQuad;
    // Adds the approach leg from x -5 to the first point, so the trip is 5 + 10 + 10 = 25 units
    // and takes 2.5 s.
    mover.moveToPath = true;
    int ends = 0;
    mover.movementEnd.AddListener([&] { ++ends; });
    mover.StartMove();
    world.Step(1.0);  // 25 units at 10 u/s: not there yet
    EXPECT_TRUE(mover.IsMoving());
    EXPECT_EQ(ends, 0);
    world.Step(2.0);
    EXPECT_FALSE(mover.IsMoving());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(walker.GetTransform().GetPosition(), glm::vec3(10, 0, 10));
    // An extra second after arrival would expose an event fired again on later frames.
    world.Step(1.0);
    EXPECT_EQ(ends, 1);
}

TEST(PathMoverTest, ChildWaypointsAndLockedAxis) {
    test::TestWorld world;
    GameObject& p = world.Make("Path");
    world.Make("A", &p.GetTransform()).GetTransform().SetPosition({0, 0, 0});
    world.Make("B", &p.GetTransform()).GetTransform().SetPosition({0, 10, 10});
    GameObject& walker = world.Make("W");
    auto& mover = walker.AddComponent<PathMover>();
    mover.path = p.AddComponent<WaypointPath>();
    mover.speed = 100;
    mover.lockRotation = static_cast<int>(LockAxis::X);
    mover.StartMove();
    // At speed 100 the 14.14 unit path takes about 0.14 s, so two frames leave the walker
    // mid-slope.
    world.Frames(2);
    EXPECT_NEAR(walker.GetTransform().GetEulerAngles().x, 0, 1e-3);  // would pitch up 45 degrees unlocked
    EXPECT_FLOAT_EQ(p.GetComponent<WaypointPath>()->GetLength(), std::sqrt(200.f));
}

}  // namespace
}  // namespace sky::pathmover
