/*
 * Checks that a drag kills a pedestrian and carries it along a waypoint path, and that a tornado
 * starts such a drag by touch. Each drag that begins adds a PathMover, so the tests count these to
 * see whether one did. `isDragged` is still false while the body is being carried and turns true
 * at the path's end, after which another drag is refused.
 */
#include "game/powers/NPCDraggable.h"

#include <gtest/gtest.h>

#include "../characters/EnemyTestKit.h"
#include "engine/physics/SphereCollider.h"
#include "game/powers/TornadoBehaviour.h"
#include "kits/pathmover/PathMover.h"
#include "kits/pathmover/WaypointPath.h"
#include "kits/vehicle/PedestrianControl.h"
#include "support/Builders.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// A pedestrian on flat ground with NPCDraggable, and a short path rising beside it.
class NPCDraggableTest : public ::testing::Test {
protected:
    NPCDraggableTest() {
        sky::test::MakeGround(100);
        path = &world.Make("Path").AddComponent<pathmover::WaypointPath>();
        path->points = {{3, 1, 0}, {3, 4, 3}};
        walker.AddComponent<NPCDraggable>();
        world.Frames(2);
    }
    [[nodiscard]] NPCDraggable& Draggable() const { return *walker.GetComponent<NPCDraggable>(); }
    [[nodiscard]] size_t Movers() const { return walker.GetComponents<pathmover::PathMover>().size(); }

    // Comes before `walker`, whose initialiser already spawns into this world.
    sky::test::TestWorld world;
    GameObject& walker = test::Spawn("Pedestrian", {0, 0, 0});
    pathmover::WaypointPath* path = nullptr;
};

TEST_F(NPCDraggableTest, ADragKillsAndCarriesAlongThePathAndAnEndedOneBlocksTheNext) {
    Draggable().Drag(path);
    EXPECT_TRUE(walker.GetComponent<vehicle::PedestrianControl>()->IsDead());
    ASSERT_EQ(Movers(), 1u);
    const pathmover::PathMover& mover = *walker.GetComponent<pathmover::PathMover>();
    EXPECT_FLOAT_EQ(mover.speed, 10.f);
    EXPECT_EQ(mover.ease, Ease::OutQuad);
    EXPECT_TRUE(mover.moveToPath);
    EXPECT_EQ(mover.lockRotation, static_cast<int>(pathmover::LockAxis::X));
    EXPECT_FALSE(Draggable().isDragged);
    // About 7.4 units at 10 a second; the body is let go where the path ends.
    int frames = 0;
    // The limit of 120 frames keeps a drag that never ends from hanging the test.
    while (!Draggable().isDragged && frames < 120) {
        world.Frames(1);
        ++frames;
    }
    // From the origin to the first point is about 3.16 units and on to the second 4.24. At 10 a
    // second that takes 0.74 s, or about 44 frames.
    EXPECT_NEAR(frames, 45, 3);
    EXPECT_TRUE(sky::test::Near(walker.GetTransform().GetPosition(), glm::vec3(3, 4, 3), 0.05f));
    Draggable().Drag(path);
    EXPECT_EQ(Movers(), 1u);
}

TEST_F(NPCDraggableTest, ADragWithoutAPathDoesNothing) {
    Draggable().Drag(nullptr);
    EXPECT_EQ(Movers(), 0u);
    EXPECT_FALSE(walker.GetComponent<vehicle::PedestrianControl>()->IsDead());
}

TEST_F(NPCDraggableTest, TheTornadoDragsWhatHasABodyAndIsDraggable) {
    // Something draggable without a rigid body, beside the pedestrian.
    GameObject& crate = world.Make("Crate");
    // Within the tornado's radius of 2, just like the pedestrian, so being out of reach cannot be
    // why it is left alone.
    crate.GetTransform().SetPosition({0.5f, 0.5f, 0});
    crate.AddComponent<SphereCollider>().radius = 0.3f;
    auto& crateDrag = crate.AddComponent<NPCDraggable>();
    GameObject& tornado = world.Make("Tornado");
    tornado.GetTransform().SetPosition({0, 1, 0});
    auto& trigger = tornado.AddComponent<SphereCollider>();
    trigger.radius = 2;
    trigger.isTrigger = true;
    // Kinematic, so the tornado does not fall.
    tornado.AddComponent<Rigidbody>().isKinematic = true;
    tornado.AddComponent<TornadoBehaviour>().pathManager = path;
    world.Frames(3);
    EXPECT_EQ(Movers(), 1u);
    EXPECT_EQ(crate.GetComponents<pathmover::PathMover>().size(), 0u);
    EXPECT_FALSE(crateDrag.isDragged);
}

}  // namespace
}  // namespace sky::game
