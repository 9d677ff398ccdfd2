#include "kits/vehicle/RoadPath.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::vehicle {
namespace {

using sky::test::Near;

// A 10 x 10 square driven clockwise seen from above (north, east, south, west), so its lanes
// to the right of travel lie inside it.
const std::vector<glm::vec3> kSquare{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};

TEST(RoadPathTest, ChildrenOrPointsGiveTheSameLaneShiftedToTheRight) {
    sky::test::TestWorld world;
    auto& byPoints = world.Make("ByPoints").AddComponent<RoadPath>();
    byPoints.points = kSquare;
    GameObject& parent = world.Make("ByChildren");
    parent.GetTransform().SetPosition({100, 0, 0});
    for (const glm::vec3& p : kSquare)
        world.Make("W", &parent.GetTransform()).GetTransform().SetPosition(p);
    auto& byChildren = parent.AddComponent<RoadPath>();
    for (RoadPath* road : {&byPoints, &byChildren}) {
        road->laneOffset = 1;
        ASSERT_EQ(road->GetWaypointCount(), 4);
        // The corner at (0, 10) moves 1 unit along the corner's inward bisector.
        const glm::vec3 corner = road->GetWaypoint(1) - kSquare[1];
        EXPECT_NEAR(corner.x, 0.7071f, 1e-4f);
        EXPECT_NEAR(corner.z, -0.7071f, 1e-4f);
        EXPECT_TRUE(Near(road->GetWaypoint(5), road->GetWaypoint(1), 1e-5f));  // wrapped
    }
    byPoints.laneOffset = -1;  // a negative offset is the left lane, outside the square
    EXPECT_NEAR(byPoints.GetWaypoint(2).x, 10.7071f, 1e-4f);
    EXPECT_NEAR(byPoints.GetWaypoint(2).z, 10.7071f, 1e-4f);
}

TEST(RoadPathTest, LoopsWrapAndOpenRoadsEnd) {
    sky::test::TestWorld world;
    auto& road = world.Make("Road").AddComponent<RoadPath>();
    road.points = kSquare;
    EXPECT_EQ(road.GetNextIndex(2), 3);
    EXPECT_EQ(road.GetNextIndex(3), 0);
    EXPECT_EQ(road.FindNearest({9, 5, -2}), 3);
    road.loop = false;
    EXPECT_EQ(road.GetNextIndex(3), -1);
    // The end of an open road keeps the direction of its last segment.
    road.laneOffset = 1;
    EXPECT_NEAR(road.GetWaypoint(3).x, 9, 1e-5f);  // heading south, right is west
    EXPECT_NEAR(road.GetWaypoint(3).z, 0, 1e-5f);
    road.points.clear();
    EXPECT_EQ(road.GetNextIndex(0), -1);
    EXPECT_EQ(road.FindNearest({0, 0, 0}), -1);
}

}  // namespace
}  // namespace sky::vehicle
