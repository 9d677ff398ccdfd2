/*
 * Sets up small transform hierarchies and compares positions, directions, angles and scales with
 * values worked out by hand, within a tolerance. The tests go from single rotations through
 * parenting and conversion between spaces to the pose version, a number that must change when the
 * transform or one above it is altered and stay put when it is only read.
 */
#include <gtest/gtest.h>

#include "support/Near.h"
#include <glm/gtc/epsilon.hpp>

#include <functional>

#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

class TransformTest : public ::testing::Test {
protected:
    test::TestWorld world;
};

TEST_F(TransformTest, EulerAnglesRoundTripAndFollowZxyOrder) {
    const glm::vec3 cases[] = {{0, 90, 0}, {30, 45, 60}, {350, 10, 200}, {10, 0, 0}, {0, 0, 270}};
    for (const glm::vec3& e : cases) {
        const glm::quat q = Transform::EulerToQuat(e);
        // Compares what the rotations do to a vector, because different angles, and a quaternion
        // and its negative, can stand for the same rotation. Three unequal components expose
        // swapped axes.
        EXPECT_TRUE(Near(Transform::EulerToQuat(Transform::QuatToEuler(q)) * glm::vec3(1, 2, 3), q * glm::vec3(1, 2, 3)));
    }
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns forward down.
    EXPECT_TRUE(Near(Transform::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(Near(Transform::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(Near(Transform::QuatToEuler(Transform::EulerToQuat({30, 45, 60})), {30, 45, 60}));
}

TEST_F(TransformTest, ParentingWithAndWithoutKeepingTheWorldPose) {
    Transform& parent = world.Make("P").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& a = world.Make("A").GetTransform();
    a.SetPosition({10, 0, 4});
    a.SetParent(&parent, true);
    EXPECT_TRUE(Near(a.GetPosition(), {10, 0, 4}));
    // The world offset is (0, 0, 4). Undoing the 90 degree yaw turns it to (-4, 0, 0), and
    // dividing by the parent's scale of 2 gives (-2, 0, 0).
    EXPECT_TRUE(Near(a.GetLocalPosition(), {-2, 0, 0}));
    EXPECT_TRUE(Near(a.GetLossyScale(), {1, 1, 1}));

    Transform& b = world.Make("B").GetTransform();
    b.SetLocalPosition({0, 0, 1});
    b.SetParent(&parent, false);
    EXPECT_TRUE(Near(b.GetLocalPosition(), {0, 0, 1}));
    // (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and moves by 10 along x.
    EXPECT_TRUE(Near(b.GetPosition(), {12, 0, 0}));
    EXPECT_EQ(parent.GetChildCount(), 2);
    EXPECT_EQ(&parent.GetChild(1), &b);
}

TEST_F(TransformTest, PointsAndDirectionsBetweenLocalAndWorld) {
    Transform& t = world.Make("T").GetTransform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 180, 0});
    t.SetLocalScale({2, 1, 1});
    // Scale first, then rotation, then position: (2, 0, 0), (-2, 0, 0), (-1, 2, 3).
    EXPECT_TRUE(Near(t.TransformPoint({1, 0, 0}), {-1, 2, 3}));
    EXPECT_TRUE(Near(t.InverseTransformPoint(t.TransformPoint({0.5f, 1, -2})), {0.5f, 1, -2}));
    EXPECT_TRUE(Near(t.TransformDirection({1, 0, 0}), {-1, 0, 0}));  // scale ignored
    EXPECT_TRUE(Near(t.TransformVector({1, 0, 0}), {-2, 0, 0}));
    EXPECT_TRUE(Near(t.InverseTransformDirection({0, 0, 1}), {0, 0, -1}));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    Transform& t = world.Make("T").GetTransform();
    t.SetPosition({0, 0, 0});
    t.LookAt(glm::vec3(5, 0, 5));
    EXPECT_TRUE(Near(t.GetForward(), glm::normalize(glm::vec3(1, 0, 1))));
    EXPECT_TRUE(Near(t.GetUp(), {0, 1, 0}));
    // Forward and the world's up coincide here, so a cross product of the two is zero and gives no
    // sideways axis.
    t.LookAt(glm::vec3(0, 10, 0));  // straight up must not produce NaN
    EXPECT_TRUE(Near(t.GetForward(), {0, 1, 0}));
}

TEST_F(TransformTest, MovingAParentMovesItsChildren) {
    Transform& p = world.Make("P").GetTransform();
    Transform& c = world.Make("C", &p).GetTransform();
    c.SetLocalPosition({0, 1, 0});
    (void)c.GetPosition();  // cache the world matrix
    p.SetPosition({5, 0, 0});
    // A stale matrix from the earlier read would still give (0, 1, 0).
    EXPECT_TRUE(Near(c.GetPosition(), {5, 1, 0}));
}

TEST_F(TransformTest, PoseVersionChangesWithEveryMoveAboveAndStaysWhileOnlyRead) {
    Transform& root = world.Make("Root").GetTransform();
    Transform& mid = world.Make("Mid", &root).GetTransform();
    Transform& leaf = world.Make("Leaf", &mid).GetTransform();
    Transform& other = world.Make("Other").GetTransform();
    other.SetPosition({0, 3, 0});
    struct Move {
        const char* name;
        std::function<void()> apply;
    };
    // Applied in order on the same objects, so each starts from what the ones before left. The
    // pair of changes without a read must still show, and so must re-parenting that leaves the
    // world pose in place.
    const Move moves[] = {
        {"own position", [&] { leaf.SetLocalPosition({1, 0, 0}); }},
        {"own rotation", [&] { leaf.SetLocalEulerAngles({0, 30, 0}); }},
        {"own scale", [&] { leaf.SetLocalScale({2, 2, 2}); }},
        {"parent position", [&] { mid.SetPosition({0, 1, 0}); }},
        {"grandparent rotation", [&] { root.Rotate({0, 45, 0}); }},
        {"two changes above with no read between", [&] {
             root.SetPosition({4, 0, 0});
             mid.SetLocalScale({1, 3, 1});
         }},
        {"re-parented keeping the world pose", [&] { leaf.SetParent(&other, true); }},
        {"re-parented keeping the local values", [&] { leaf.SetParent(&mid, false); }},
    };
    uint32_t seen = leaf.GetPoseVersion();
    for (const Move& m : moves) {
        (void)leaf.GetPosition();
        (void)leaf.GetRotation();
        EXPECT_EQ(leaf.GetPoseVersion(), seen) << "reading alone, before " << m.name;
        m.apply();
        const uint32_t now = leaf.GetPoseVersion();
        // Any new value will do; the test does not ask for steps of one.
        EXPECT_NE(now, seen) << m.name;
        seen = now;
    }
    // A sibling's move leaves the pose alone.
    world.Make("Sibling", &mid).GetTransform().SetLocalPosition({9, 9, 9});
    EXPECT_EQ(leaf.GetPoseVersion(), seen);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    Transform& p = world.Make("P").GetTransform();
    Transform& c = world.Make("C", &p).GetTransform();
    // Accepting this would close a loop, p under c under p, and a walk up to the root would never
    // end.
    p.SetParent(&c);
    EXPECT_EQ(p.GetParent(), nullptr);
    EXPECT_EQ(c.GetParent(), &p);
}

}  // namespace
}  // namespace sky
