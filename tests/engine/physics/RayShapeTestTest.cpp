// Exact ray tests (RayShapeTest) and the query tree, through the world's ray queries.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

#include "PhysicsTestKit.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

// One ray and what it should meet. Rows that expect a miss carry 0 and an empty normal, which the
// test does not read. The distance is in world units even when the direction is not of unit
// length.
struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hits;
    float distance;
    glm::vec3 normal;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name, not its raw
    // bytes, when a case fails.
    friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }
};

/// A 2 x 2 x 2 box at (0, 0, 10) turned 45 degrees about Y, and a sphere of radius 1 at (5, 0, 0).
class ExactRayTest : public ::testing::TestWithParam<RayCase> {
protected:
    void SetUp() override {
        BoxCollider& box = test::MakeBox("Box", {0, 0, 10}, {2, 2, 2});
        box.GetTransform().SetRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0)));
        // The ball gets a collider but no Rigidbody, so nothing pulls it from (5, 0, 0) during the
        // step below.
        GameObject& ball = GameObject::Create("Ball");
        ball.GetTransform().SetPosition({5, 0, 0});
        ball.AddComponent<SphereCollider>().SetRadius(1);
        world.Step(0.1);
    }
    test::TestWorld world;
};

TEST_P(ExactRayTest, HitsAtTheSurfaceWithItsNormal) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    // Asserted, so a ray with the wrong outcome ends the case before the fields of `hit` are read.
    ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit, 100), c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_TRUE(Near(hit.normal, c.normal, 1e-4f));
    // The direction must be normalised here: SphereFromBelow passes (0, 2, 0), and 2 units along
    // its unit vector from (5, -3, 0) give the sphere's lowest point, (5, -1, 0).
    EXPECT_TRUE(Near(hit.point, c.origin + glm::normalize(c.direction) * c.distance, 1e-4f));
}

// Half the diagonal of the box's 2 x 2 section, so the turned box reaches this far from its centre
// along X and Z.
const float kDiagonal = std::sqrt(2.f);
// Each non-zero component of a unit normal that points 45 degrees between two axes.
const float kHalf = std::sqrt(0.5f);

// The plain distances follow from the shapes: BoxFromAbove starts at y = 5 and meets the top at y
// = 1, SphereHead meets the sphere at x = 5 - 1. SphereGrazed passes 0.01 outside the radius. Rays
// that start inside a shape are expected to miss it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExactRayTest,
    ::testing::Values(
        // The turned box's nearest edge is sqrt(2) before its centre; half a unit aside the ray
        // meets the face beyond it half a unit later.
        RayCase{"BoxTurnedFace", {0.5f, 0, 0}, {0, 0, 1}, true, 10.5f - kDiagonal, {kHalf, 0, -kHalf}},
        RayCase{"BoxFromAbove", {0, 5, 10}, {0, -1, 0}, true, 4, {0, 1, 0}},
        RayCase{"BoxMissedBeside", {3, 0, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"BoxFromInside", {0, 0, 10}, {0, 0, 1}, false, 0, {}},
        RayCase{"SphereHead", {0, 0, 0}, {1, 0, 0}, true, 4, {-1, 0, 0}},
        RayCase{"SphereFromBelow", {5, -3, 0}, {0, 2, 0}, true, 2, {0, -1, 0}},
        RayCase{"SphereGrazed", {0, 1.01f, 0}, {1, 0, 0}, false, 0, {}},
        RayCase{"SphereFromInside", {5, 0.5f, 0}, {1, 0, 0}, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExactRayCompoundTest, ReportsThePartOfABodyItHits) {
    test::TestWorld world;
    GameObject& car = GameObject::Create("Car");
    car.GetTransform().SetPosition({0, 0, 10});
    auto& body = car.AddComponent<Rigidbody>();
    // Kinematic, so gravity does not move the car during the step and the distances below stay
    // exact.
    body.isKinematic = true;
    GameObject& cabin = GameObject::Create("Cabin", &car.GetTransform());
    cabin.GetTransform().SetLocalPosition({0, 2, 0});
    auto& cabinBox = cabin.AddComponent<BoxCollider>();
    cabinBox.SetSize({1, 1, 1});
    GameObject& hull = GameObject::Create("Hull", &car.GetTransform());
    auto& hullBox = hull.AddComponent<BoxCollider>();
    hullBox.SetSize({2, 1, 4});
    world.Step(0.1);
    RaycastHit hit;
    // The cabin spans y 1.5 to 2.5 and the hull -0.5 to 0.5, so each of the two rays can meet only
    // one box. The cabin's near face is at z = 10 - 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.collider, &cabinBox);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.collider, &hullBox);
    // The hull is 4 long, so its near face is at z = 10 - 2.
    EXPECT_NEAR(hit.distance, 8, 1e-4f);
}

TEST(QueryTreeTest, TriggersAreFoundOnlyWhenAskedForAndFollowTheirObjects) {
    test::TestWorld world({}, 50);
    BoxCollider& zone = test::MakeBox("Zone", {0, 0, 5}, {2, 2, 2}, true);
    test::MakeBox("Wall", {0, 0, 20}, {2, 2, 2});
    world.Step(0.1);
    RaycastHit hit;
    // The zone's near face (z = 4) lies before the wall's (z = 19), so the same ray reports one or
    // the other depending on the trigger setting alone.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, &zone);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Wall");
    // Moved far aside, the trigger leaves the ray's way; the wall, disabled, leaves the world.
    zone.GetTransform().SetPosition({30, 0, 5});
    world.Step(0.1);
    // A reach of 15 stops short of the wall at z = 19, so only the trigger could be hit here.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 15, Physics::kAllLayers,
                                  QueryTriggerInteraction::Collide));
    ASSERT_TRUE(Physics::Raycast({30, 0, 0}, {0, 0, 1}, hit, 15, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, &zone);
    // No step follows: the wall must be gone for the very next ray.
    GameObject::Find("Wall")->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers,
                                  QueryTriggerInteraction::Ignore));
}

}  // namespace
}  // namespace sky
