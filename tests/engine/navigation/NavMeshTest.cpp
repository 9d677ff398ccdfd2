/*
 * Checks position sampling, path finding, ray casts, area costs and area names against small box
 * scenes whose measurements are known. The parameterised fixture bakes the test town under both
 * region partitions, and its tests compare query results with coordinates worked out from the
 * town's boxes, allowing for the voxel tolerances in NavTestScene.h. The plain tests at the end
 * build their own world, because they need other ground, changed settings or no bake. All of them
 * go through the one NavigationWorld, so a TestWorld comes first, then settings and sources, then
 * the bake, then the queries.
 */
#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <limits>

#include "NavTestScene.h"
#include "engine/foundation/Log.h"
#include "engine/navigation/NavigationWorld.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

// Area masks carry one bit per area index, so the strip's area 3 is the value 8.
constexpr int kWalkableOnly = 1 << NavigationSettings::kWalkableArea;
constexpr int kStripOnly = 1 << 3;

/// The test town baked with each region partition: queries must not tell them apart.
class NavMeshTest : public ::testing::TestWithParam<NavPartition> {
protected:
    // Settings go in before the bake because they shape the mesh. A fatal failure here makes
    // googletest skip the test body, so no query runs against a missing mesh.
    void SetUp() override {
        NavigationSettings settings;
        settings.partition = GetParam();
        ASSERT_TRUE(NavigationWorld::Get().SetSettings(settings));
        test::AddTestTown();
        ASSERT_TRUE(NavigationWorld::Get().Bake());
    }
    // Built with the fixture object, hence before SetUp, and fresh for each test, since googletest
    // makes a new fixture every time.
    test::TestWorld world;
};

INSTANTIATE_TEST_SUITE_P(NavPartitions, NavMeshTest,
                         ::testing::Values(NavPartition::Watershed, NavPartition::Monotone),
                         [](const auto& info) {
                             // Names must be unique within the suite; a third partition added to
                             // the values would also come out as "Monotone" and clash.
                             return info.param == NavPartition::Watershed ? "Watershed" : "Monotone";
                         });

struct SampleCase {
    const char* name;
    glm::vec3 point;
    float radius;
    int mask;
    bool found;
    glm::vec3 expected;  // when found; x is the edge of the ground when `atEdge`
    int expectedMask;
    bool atEdge = false;
};

TEST_P(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheRadiusOnTheMaskedAreas) {
    // The strip rows turn on the distance to the ground's edge: from (25, 0.5, 0) to (20, 0, 0) is
    // about 5.02, inside a radius of 10 but outside 4. The border between ground and strip is no
    // wall, so the mesh runs right up to x = 20 there, unlike at the outer edge.
    const SampleCase cases[] = {
        {"above the ground", {5, 1.5f, 5}, 2, NavMesh::kAllAreas, true, {5, 0, 5}, kWalkableOnly},
        {"above the ground, radius too short", {5, 1.5f, 5}, 1, NavMesh::kAllAreas, false, {}, 0},
        {"on the strip, any area", {25, 0.5f, 0}, 10, NavMesh::kAllAreas, true, {25, 0, 0}, kStripOnly},
        {"on the strip, strip only", {25, 0.5f, 0}, 10, kStripOnly, true, {25, 0, 0}, kStripOnly},
        {"on the strip, walkable only", {25, 0.5f, 0}, 10, kWalkableOnly, true, {20, 0, 0}, kWalkableOnly},
        {"on the strip, walkable only, too far", {25, 0.5f, 0}, 4, kWalkableOnly, false, {}, 0},
        {"beside the ground", {-22, 0, 3}, 5, NavMesh::kAllAreas, true, {-20, 0, 3}, kWalkableOnly, true},
        {"mask of no area", {5, 0, 5}, 5, 0, false, {}, 0},
        {"far from everything", {100, 0, 100}, 10, NavMesh::kAllAreas, false, {}, 0},
        {"zero radius", {5, 0, 5}, 0, NavMesh::kAllAreas, false, {}, 0},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        ASSERT_EQ(NavMesh::SamplePosition(c.point, c.radius, c.mask, hit), c.found);
        // The flag in the hit has to agree with the return value on a miss too, so it is checked
        // before the early continue.
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        if (c.atEdge) {
            // For the ground's edge at x = -20 the accepted range is -19.65 to -19, because the
            // mesh stops short of the edge by the agent radius and up to two cells.
            EXPECT_GE(hit.position.x, c.expected.x + test::kEdgeNear - 0.05f);
            EXPECT_LE(hit.position.x, c.expected.x + test::kEdgeFar);
        } else {
            EXPECT_NEAR(hit.position.x, c.expected.x, 0.35f);
        }
        EXPECT_NEAR(hit.position.y, c.expected.y, test::kHeightSlack);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.35f);
        EXPECT_NEAR(hit.distance, glm::distance(c.point, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.radius);
        EXPECT_EQ(hit.mask, c.expectedMask);
    }
}

TEST_P(NavMeshTest, PathAroundTheWallIsCompleteAndNeverCrossesIt) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, end and at least one turn at an end of the wall; two corners would mean a straight
    // line through it.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_TRUE(Near(path.corners.front(), glm::vec3(-5, 0, 0), 0.3f));
    EXPECT_TRUE(Near(path.corners.back(), glm::vec3(5, 0, 0), 0.3f));
    // The wall ends at z = +-10: going round it is at least 2 * sqrt(5^2 + 10^2).
    EXPECT_GT(path.GetLength(), 22.3f);
    EXPECT_LT(path.GetLength(), 26.0f);
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
        // Both ends lie on the same side of the wall's plane x = 0, so the segment cannot cross
        // it. Past this line one x is negative and the other is not, which keeps the divisor below
        // from being zero.
        if ((a.x < 0) == (b.x < 0)) continue;
        // Fraction of the segment at which x reaches 0: from x = -2 to x = 3 it is -2 / -5 = 0.4.
        // The z at that fraction must lie beyond the wall's ends.
        const float t = a.x / (a.x - b.x);
        EXPECT_GT(std::abs(a.z + (b.z - a.z) * t), 10.0f) << "segment " << i << " crosses the wall";
    }
}

struct PathCase {
    const char* name;
    glm::vec3 from;
    glm::vec3 to;
    int mask;
    NavMeshPathStatus status;
};

TEST_P(NavMeshTest, PathStatusTellsCompletePartialAndInvalidApart) {
    // Trouble at the target still gives a partial path, while trouble at the start, or a mask with
    // no area, gives an invalid one. A target 1.5 above the ground still counts as on it; the roof
    // at y = 10 does not.
    const PathCase cases[] = {
        {"open ground", {-10, 0, -15}, {10, 0, -15}, NavMesh::kAllAreas, NavMeshPathStatus::PathComplete},
        {"onto the strip", {-10, 0, -15}, {25, 0, 5}, NavMesh::kAllAreas, NavMeshPathStatus::PathComplete},
        {"target slightly above the mesh",
         {-10, 0, -15},
         {10, 1.5f, -15},
         NavMesh::kAllAreas,
         NavMeshPathStatus::PathComplete},
        {"target off the mesh",
         {-10, 0, -15},
         {60, 0, 0},
         NavMesh::kAllAreas,
         NavMeshPathStatus::PathPartial},
        {"target on an area the mask leaves out",
         {-10, 0, -15},
         {25, 0, 5},
         kWalkableOnly,
         NavMeshPathStatus::PathPartial},
        {"target on the unreachable roof",
         {-10, 0, -15},
         {12, 10, 12},
         NavMesh::kAllAreas,
         NavMeshPathStatus::PathPartial},
        {"start off the mesh", {100, 0, 100}, {5, 0, 5}, NavMesh::kAllAreas, NavMeshPathStatus::PathInvalid},
        {"start on an area the mask leaves out",
         {25, 0, 5},
         {5, 0, 5},
         kWalkableOnly,
         NavMeshPathStatus::PathInvalid},
        {"mask of no area", {-10, 0, -15}, {10, 0, -15}, 0, NavMeshPathStatus::PathInvalid},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshPath path;
        const bool found = NavMesh::CalculatePath(c.from, c.to, c.mask, path);
        EXPECT_EQ(path.status, c.status);
        // A partial path counts as found and has corners; just the invalid status returns false
        // with an empty list.
        EXPECT_EQ(found, c.status != NavMeshPathStatus::PathInvalid);
        EXPECT_EQ(path.corners.empty(), !found);
    }
}

TEST_P(NavMeshTest, PartialPathEndsAtTheReachablePointNearestTheTarget) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -15}, {60, 0, 0}, NavMesh::kAllAreas, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // At the far end of the strip, x = 30, less the agent radius.
    EXPECT_LE(path.corners.back().x, 30 - test::kEdgeNear + 0.05f);
    EXPECT_GE(path.corners.back().x, 30 - test::kEdgeFar);
    EXPECT_NEAR(path.corners.back().z, 0, 0.35f);

    // Reuses the path object, so the corners of the first query must be replaced, not added to.
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -15}, {12, 10, 12}, NavMesh::kAllAreas, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().y, test::kHeightSlack);
    // The tower's faces are 2 units from its centre and the mesh keeps up to 1 more away, so a
    // point beside a face is about 3 from the centre, within the limit of 4.
    EXPECT_TRUE(Near(glm::vec2(path.corners.back().x, path.corners.back().z), {12, 12}, 4.0f));
}

TEST_P(NavMeshTest, RaycastStopsAtTheWallAndRunsFreeElsewhere) {
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, NavMesh::kAllAreas, hit));
    EXPECT_TRUE(hit.hit);
    // The wall's face is at x = -0.25.
    EXPECT_LE(hit.position.x, -0.25f - test::kEdgeNear + 0.05f);
    // Together with the line above, this accepts x from -1.25 to -0.6.
    EXPECT_GE(hit.position.x, -0.25f - test::kEdgeFar);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f);
    EXPECT_NEAR(hit.distance, glm::distance(glm::vec3(-5, 0, 0), hit.position), 0.05f);

    // At z = -15 the ray passes beyond the wall's end at z = -10. The hit still holds the previous
    // result, so a free ray must clear the flag and report its own end point.
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, -15}, {5, 0, -15}, NavMesh::kAllAreas, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_TRUE(Near(hit.position, glm::vec3(5, 0, -15), 0.25f));

    // A zero-length ray finds nothing to stop it.
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, -15}, {-5, 0, -15}, NavMesh::kAllAreas, hit));
}

TEST_P(NavMeshTest, UnusableInputsFindNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last point is finite, but squaring 1e30 overflows a float, so a check for NaN and
    // infinity alone would let it through to distance sums.
    const glm::vec3 bad[] = {{nan, 0, 0}, {0, inf, 0}, {1e30f, 0, 1e30f}};
    for (const glm::vec3& p : bad) {
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition(p, 10, NavMesh::kAllAreas, hit));
        NavMeshPath path;
        EXPECT_FALSE(NavMesh::CalculatePath({5, 0, 5}, p, NavMesh::kAllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_FALSE(NavMesh::CalculatePath(p, {5, 0, 5}, NavMesh::kAllAreas, path));
        EXPECT_FALSE(NavMesh::Raycast({5, 0, 5}, p, NavMesh::kAllAreas, hit));
    }
    // An endless search radius is fine: it ends at the mesh.
    NavMeshHit hit;
    // The ground is 40 straight below, while the tower roof is about 46 away, so the nearest point
    // has y near 0.
    EXPECT_TRUE(NavMesh::SamplePosition({-15, 40, -15}, inf, NavMesh::kAllAreas, hit));
    EXPECT_NEAR(hit.position.y, 0, test::kHeightSlack);
}

TEST(NavMeshAreaCost, ExpensiveAreasAreWalkedAround) {
    test::TestWorld world;
    test::AddBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    test::AddBox("Mud", {0, -0.5f, 0}, {10, 1, 20}, 3);  // flush with the ground: its area wins
    ASSERT_TRUE(NavigationWorld::Get().Bake());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_NEAR(path.GetLength(), 20, 0.2f);  // straight through while the mud costs 1

    // No bake follows, so the new cost must reach queries on the mesh that is already there.
    // Straight through now costs about 10 * 50 + 10 = 510, against roughly 32 for the way round.
    NavMesh::SetAreaCost(3, 50);
    EXPECT_EQ(NavMesh::GetAreaCost(3), 50);
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.GetLength(), 27);  // round the mud's end at z = +-10
    float widest = 0;
    for (const glm::vec3& c : path.corners)
        widest = std::max(widest, std::abs(c.z));
    EXPECT_GT(widest, 9.5f);

    // Bad costs change nothing.
    NavMesh::SetAreaCost(40, 2);
    // Area 40 is out of range and a cost of 0.5 is under the minimum of 1; each call logs one
    // error, which gives the count of 2.
    NavMesh::SetAreaCost(3, 0.5f);
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_EQ(NavMesh::GetAreaCost(3), 50);
}

TEST(NavMeshAreaNames, NamesFromTheSettingsAndDefaults) {
    test::TestWorld world;
    EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(NavMesh::GetAreaFromName("Not Walkable"), 1);
    EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
    EXPECT_EQ(NavMesh::GetAreaFromName("Water"), -1);
    NavigationSettings settings = NavigationWorld::Get().GetSettings();
    // An area's index is its place in the list, so the fourth name becomes area 3. The lookup
    // works without a bake.
    settings.areaNames.push_back("Water");
    ASSERT_TRUE(NavigationWorld::Get().SetSettings(settings));
    EXPECT_EQ(NavMesh::GetAreaFromName("Water"), 3);
}

TEST(NavMeshBeforeBake, QueriesFindNothing) {
    test::TestWorld world;
    test::AddTestTown();  // sources exist, but nothing has been baked yet
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, 10, NavMesh::kAllAreas, hit));
    EXPECT_FALSE(hit.hit);
    NavMeshPath path;
    // A leftover corner shows that a failing query empties the path it is given.
    path.corners.push_back({1, 2, 3});
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, NavMesh::kAllAreas, hit));
    EXPECT_FALSE(NavigationWorld::Get().HasNavMesh());
    // Querying before the first bake is an ordinary miss and logs no error.
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky
