/*
 * Builds ribbons from a LineRenderer for a given eye position and checks the vertices that come
 * back. The first test covers facing, width and colour along the line; the second covers local
 * points, closed loops and lines whose direction or length is degenerate.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/LineRibbon.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

class LineRibbonTest : public ::testing::Test {
protected:
    LineRibbonTest() : line(world.Make("Rope").AddComponent<LineRenderer>()) {}
    // Append adds to the vector, so each call starts with an empty one.
    std::vector<LineVertex> Ribbon(const glm::vec3& eye) {
        std::vector<LineVertex> out;
        LineRibbon::Append(line, eye, out);
        return out;
    }
    // Must stay declared before line, which is bound to a component created in this world.
    test::TestWorld world;
    LineRenderer& line;
};

TEST_F(LineRibbonTest, FacesTheEyeAndNarrowsAndFadesAlongItsLength) {
    line.SetPositions({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    line.startWidth = 0.4f;
    line.endWidth = 0.2f;
    line.startColor = {1, 0, 0, 1};
    line.endColor = {0, 0, 1, 0};
    const std::vector<LineVertex> v = Ribbon({5, 10, 0});  // seen from above
    ASSERT_EQ(v.size(), 12u);                              // two segments, two triangles each
    for (const LineVertex& p : v) {
        EXPECT_NEAR(p.position.y, 0.f, 1e-5f) << "the ribbon lies flat, facing up at the eye";
        // With t from 0 to 1 along the line, the half width goes from 0.2 to 0.1; at x = 5 it is
        // 0.15.
        const float t = p.position.x / 10.f;
        EXPECT_NEAR(std::abs(p.position.z), 0.5f * (0.4f - 0.2f * t), 1e-5f);
        EXPECT_NEAR(p.color.x, 1 - t, 1e-5f);
        EXPECT_NEAR(p.color.w, 1 - t, 1e-5f);
    }
    // Seen from the side instead, the same line stands up.
    for (const LineVertex& p : Ribbon({5, 0, -10}))
        EXPECT_NEAR(p.position.z, 0.f, 1e-5f);
}

TEST_F(LineRibbonTest, LocalPointsLoopsAndDegenerateLines) {
    line.useWorldSpace = false;
    line.GetTransform().SetPosition({0, 0, 100});
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    std::vector<LineVertex> v = Ribbon({0, 0, 90});
    ASSERT_EQ(v.size(), 12u);
    for (const LineVertex& p : v)
        EXPECT_NEAR(p.position.z, 100.f, 0.2f);
    // Closing the path adds a third segment, and so six more vertices.
    line.loop = true;
    EXPECT_EQ(Ribbon({0, 0, 90}).size(), 18u);

    // Repeated points, a single point, a path doubling back and a line pointing at the eye: no
    // NaNs, and nothing at all when there is no length.
    line.useWorldSpace = true;
    line.loop = false;
    line.SetPositions({{0, 0, 0}, {0, 0, 0}});
    EXPECT_TRUE(Ribbon({0, 5, 0}).empty());
    line.SetPositions({{0, 0, 0}});
    EXPECT_TRUE(Ribbon({0, 5, 0}).empty());
    // The first path has a zero-length segment and then turns back on itself. The second lies on a
    // line through the eye at the origin, so line and view direction are parallel and define no
    // sideways direction.
    for (const std::vector<glm::vec3>& points :
         {std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
          std::vector<glm::vec3>{{0, 0, 1}, {0, 0, 5}}}) {
        line.SetPositions(points);
        v = Ribbon({0, 0, 0});
        EXPECT_FALSE(v.empty());
        // A NaN in any coordinate makes the whole sum NaN, so one check covers all three.
        for (const LineVertex& p : v)
            EXPECT_FALSE(std::isnan(p.position.x + p.position.y + p.position.z));
    }
}

}  // namespace
}  // namespace sky
