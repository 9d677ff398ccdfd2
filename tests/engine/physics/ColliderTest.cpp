/*
 * Checks how box, sphere, capsule, mesh and plane colliders behave in a stepped physics world,
 * judged by their bounds, by ray and overlap queries, by logged trigger events and by where
 * dropped bodies come to rest. The tests build objects in the fixture's world, change a collider,
 * then either ask at once or advance the world first. That order matters: sizes given through
 * setters are expected in bounds and queries straight away, while fields written directly, moved
 * transforms and changed layers are checked after a step.
 */
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "engine/foundation/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneCollider.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::ContactSpy;
using test::Count;
using test::MakeBall;
using test::MakeBox;

class ColliderTest : public ::testing::Test {
protected:
    // The log outlives the world, whose teardown still reports exits.
    std::vector<ContactSpy::Entry> log;
    // At 50 fps a frame holds one physics step, so Frames(n) counts steps, while Step takes
    // seconds: Step(2) is 100 steps.
    test::TestWorld world{{}, 50};
};

// Compares the world-space bounds corner by corner, with the slack applied to each axis
// separately. A failure names the object and the axis index, 0 to 2 for x to z.
void ExpectBounds(const Collider& c, const glm::vec3& lo, const glm::vec3& hi, float slack = 0.06f) {
    const Bounds b = c.GetBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.GetMin()[i], lo[i], slack) << c.GetGameObject().GetName() << " min " << i;
        EXPECT_NEAR(b.GetMax()[i], hi[i], slack) << c.GetGameObject().GetName() << " max " << i;
    }
}

TEST_F(ColliderTest, ShapesFollowTheirFieldsCentreAndScale) {
    BoxCollider& box = MakeBox("Box", {1, 0, 0}, {2, 4, 6});
    box.SetCenter({0, 1, 0});
    GameObject& tall = world.Make("Tall");
    tall.GetTransform().SetLocalScale({2, 3, 2});
    auto& capsule = tall.AddComponent<CapsuleCollider>();
    GameObject& side = world.Make("Side");
    auto& lying = side.AddComponent<CapsuleCollider>();
    lying.SetDirection(2);
    lying.SetHeight(4);
    // The centre offset adds to the position: y runs from 0 + 1 - 2 = -1 to 0 + 1 + 2 = 3, and x
    // from 1 - 1 = 0 to 1 + 1 = 2.
    ExpectBounds(box, {0, -1, -3}, {2, 3, 3});
    // Radius 0.5 scales by 2, height 2 by 3.
    ExpectBounds(capsule, {-1, -3, -1}, {1, 3, 1});
    // Direction 2 lays the capsule along z. Its height of 4 includes the round ends, so z spans -2
    // to 2, not 4 plus two radii.
    ExpectBounds(lying, {-0.5f, -0.5f, -2}, {0.5f, 0.5f, 2});
    // Resizing keeps the centre set earlier, so y becomes 1 - 0.5 to 1 + 0.5. No step runs in
    // between.
    box.SetSize({1, 1, 1});
    ExpectBounds(box, {0.5f, 0.5f, -0.5f}, {1.5f, 1.5f, 0.5f});
}

TEST_F(ColliderTest, FieldsWrittenDirectlyApplyAtTheNextStep) {
    GameObject& go = world.Make("Crate");
    auto& box = go.AddComponent<BoxCollider>();
    box.size = {4, 2, 4};
    box.center = {0, 1, 0};
    // No step has run since the fields were written, so the bounds are still those of the default
    // unit cube.
    ExpectBounds(box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    world.Frames(1);
    ExpectBounds(box, {-2, 0, -2}, {2, 2, 2});
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.radius = 3;
    sphere.isTrigger = true;
    world.Frames(1);
    ExpectBounds(sphere, {-3, -3, -3}, {3, 3, 3});
    // The sphere's top at y = 3 lies above the box's top at y = 2, so a ray from above would meet
    // the sphere first if its isTrigger field had not been applied. Hitting the box shows that
    // both fields took effect.
    EXPECT_TRUE(
        Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &box);
}

TEST_F(ColliderTest, RadiusChangedAtRunTimeChangesOverlapsAndContacts) {
    GameObject& enemy = world.Make("Enemy");
    enemy.AddComponent<Rigidbody>().isKinematic = true;
    auto& sphere = enemy.AddComponent<SphereCollider>();
    sphere.SetTrigger(true);
    Rigidbody& hero = MakeBall("Hero", {4, 0, 0}, 0.5f, 1, false);
    auto& spy = enemy.AddComponent<ContactSpy>();
    spy.log = &log;
    spy.label = "enemy";
    // Looks for the hero within 1 unit of the enemy. The hero's near side is at x = 3.5, so
    // finding it there would mean it had been moved.
    auto heroNear = [&] {
        for (const Collider* c :
             Physics::OverlapSphere({0, 0, 0}, 1.f, Physics::kAllLayers, QueryTriggerInteraction::Collide))
            if (c == hero.GetComponent<Collider>()) return true;
        return false;
    };
    // Probes the space the hero fills, x from 3.5 to 4.5, for the enemy's sphere. It asks the
    // query side alone, independently of the logged events.
    auto overlapsEnemy = [&] {
        for (const Collider* c :
             Physics::OverlapSphere({4, 0, 0}, 0.5f, Physics::kAllLayers, QueryTriggerInteraction::Collide))
            if (c == &sphere) return true;
        return false;
    };
    world.Frames(3);
    EXPECT_FALSE(overlapsEnemy());
    EXPECT_TRUE(log.empty());
    // A radius of 5 reaches past the hero at x = 4. The query must see this before any step,
    // whereas the enter event needs one.
    sphere.SetRadius(5);
    EXPECT_TRUE(overlapsEnemy());
    // Two steps, so that an enter wrongly repeated on the second would raise the count above 1.
    world.Frames(2);
    EXPECT_EQ(Count(log, "enemy:TriggerEnter Hero"), 1);
    sphere.SetRadius(1);
    EXPECT_FALSE(overlapsEnemy());
    EXPECT_FALSE(heroNear());
    world.Frames(1);
    EXPECT_EQ(Count(log, "enemy:TriggerExit Hero"), 1);
}

TEST_F(ColliderTest, CollidersOnChildrenOfABodyFormOneCompoundBody) {
    MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& cart = world.Make("Cart");
    cart.GetTransform().SetPosition({0, 3, 0});
    auto& rb = cart.AddComponent<Rigidbody>();
    GameObject& left = world.Make("Left", &cart.GetTransform());
    left.GetTransform().SetLocalPosition({-1, 0, 0});
    auto& leftBox = left.AddComponent<BoxCollider>();
    GameObject& right = world.Make("Right", &cart.GetTransform());
    right.GetTransform().SetLocalPosition({1, 0, 0});
    auto& rightBox = right.AddComponent<BoxCollider>();
    GameObject& sensor = world.Make("Sensor", &cart.GetTransform());
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.SetTrigger(true);
    for (const Collider* c : {static_cast<Collider*>(&leftBox), static_cast<Collider*>(&rightBox),
                              static_cast<Collider*>(&sensorBox)})
        EXPECT_EQ(c->GetAttachedRigidbody(), &rb);
    RaycastHit hit;
    // The sensor covers x from -0.5 to 0.5 and the side boxes begin where it ends, so a ray at x =
    // 1 or -1 passes through a single part. The hit must name that child's collider even though
    // one body owns all three.
    ASSERT_TRUE(Physics::Raycast({1, 10, 0}, {0, -1, 0}, hit, 20, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &rightBox);
    ASSERT_TRUE(Physics::Raycast({-1, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, &leftBox);
    world.Step(2);
    // The two boxes land together; the trigger rides along.
    EXPECT_NEAR(left.GetTransform().GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(right.GetTransform().GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(sensorBox.GetBounds().center.y, 0.5f, 0.05f);
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, 0.5f, 0.05f);
}

TEST_F(ColliderTest, AddingABodyUnderStaticCollidersMakesThemMove) {
    BoxCollider& box = MakeBox("Crate", {0, 5, 0}, {1, 1, 1});
    world.Frames(5);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    // The collider must find its new body at once, without waiting for a step.
    auto& rb = box.GetGameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(box.GetAttachedRigidbody(), &rb);
    world.Frames(10);
    EXPECT_LT(box.GetTransform().GetPosition().y, 5.f);
}

TEST_F(ColliderTest, StaticColliderMovedByItsTransformMovesInTheWorld) {
    BoxCollider& shelf = MakeBox("Shelf", {0, 0, 0}, {4, 0.2f, 4});
    Rigidbody& ball = MakeBall("Ball", {0, 0.6f, 0});
    world.Step(4);
    // The ball has to be asleep here, or its later fall would not show that moving the shelf woke
    // it.
    ASSERT_TRUE(ball.IsSleeping());
    shelf.GetTransform().SetPosition({0, 0, 10});
    world.Frames(1);
    // The ball is still on this line and could hide the shelf from a single-hit ray, so all the
    // hits are examined.
    for (const RaycastHit& h : Physics::RaycastAll({0, 5, 0}, {0, -1, 0}, 10))
        EXPECT_NE(h.collider, &shelf);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, &shelf);
    // The ball that rested on it wakes and falls.
    world.Frames(40);
    EXPECT_LT(ball.GetPosition().y, -1.f);
}

TEST_F(ColliderTest, DisablingTheFloorWakesWhatRestsOnIt) {
    BoxCollider& floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ball = MakeBall("Ball", {0, 0.5f, 0});
    world.Step(4);
    ASSERT_TRUE(ball.IsSleeping());
    // Only the collider is switched off; the floor's object stays active.
    floor.SetEnabled(false);
    world.Frames(40);
    EXPECT_LT(ball.GetPosition().y, -0.5f);
}

TEST_F(ColliderTest, StaticTriangleMeshCatchesABallAndABadMeshIsOneError) {
    GameObject& ground = world.Make("Ground");
    auto& mesh = ground.AddComponent<MeshCollider>();
    // Both triangles are wound so that their right-hand normals point up, towards the falling
    // ball.
    mesh.SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    Rigidbody& ball = MakeBall("Ball", {0, 2, 0});
    world.Step(2);
    EXPECT_NEAR(ball.GetPosition().y, 0.5f, 0.05f);

    // The count is compared with this starting value, so errors logged earlier do not matter.
    const int errors = Log::ErrorCount();
    GameObject& broken = world.Make("Broken");
    auto& bad = broken.AddComponent<MeshCollider>();
    // Two points allow indices 0 and 1, so 7 is out of range. The mesh is refused with one error
    // and leaves empty bounds.
    bad.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_TRUE(Log::Contains("Broken: mesh collider index 7"));
    EXPECT_EQ(bad.GetBounds().GetSize(), glm::vec3(0));
    // Nothing is asserted afterwards: the steps just have to get through with the shapeless
    // collider present.
    world.Frames(3);
}

TEST_F(ColliderTest, MeshColliderOnABodyUsesTheConvexHull) {
    MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& rock = world.Make("Rock");
    rock.GetTransform().SetPosition({0, 3, 0});
    rock.AddComponent<Rigidbody>();
    auto& hull = rock.AddComponent<MeshCollider>();
    // A unit tetrahedron; only the points matter for the hull.
    hull.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {});
    world.Step(3);
    EXPECT_LT(rock.GetTransform().GetPosition().y, 1.5f);
    // It rests on the ground on its own points.
    world.Step(3);
    // The object's origin is a corner of the tetrahedron, on its base, so when it rests on that
    // face the origin is close to the ground's top at y = 0. The check accepts -0.02 to 0.10.
    EXPECT_NEAR(rock.GetTransform().GetPosition().y, 0.04f, 0.06f);
}

TEST_F(ColliderTest, PlaneIsAnEndlessGroundAndRefusesToMove) {
    world.Make("Plane").AddComponent<PlaneCollider>();
    // Dropped hundreds of units from the plane's origin, where a ground of modest size would not
    // reach.
    Rigidbody& ball = MakeBall("Ball", {300, 2, -450});
    world.Step(2);
    EXPECT_NEAR(ball.GetPosition().y, 0.5f, 0.05f);
    GameObject& flying = world.Make("Flying");
    // The body is added first, so the plane already has a rigidbody on its object when it arrives
    // and is refused with an error.
    flying.AddComponent<Rigidbody>();
    flying.AddComponent<PlaneCollider>();
    EXPECT_TRUE(Log::Contains("Flying: a plane collider cannot move with a rigidbody"));
    world.Frames(2);
}

TEST_F(ColliderTest, LayerChangedAtRunTimeIsFilteredFromTheNextStep) {
    BoxCollider& wall = MakeBox("Wall", {0, 0, 0}, {1, 1, 1});
    world.Frames(1);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, 1 << 0));
    // Bit n of a query's mask selects layer n, so the wall should leave the mask 1 << 0 and join 1
    // << 7.
    wall.GetGameObject().SetLayer(7);
    world.Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, 1 << 0));
    // Without this check, the miss above could also mean that the wall had dropped out of the
    // world.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, 1 << 7));
}

}  // namespace
}  // namespace sky
