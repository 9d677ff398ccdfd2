/*
 * Checks what renderers report about themselves without drawing anything: world-space bounds,
 * membership in the RenderWorld list, and the points held by a line. Expected bounds are worked
 * out separately by CornerBox, which pushes the eight local corners through the object's own
 * Transform, so GetBounds is compared with a second route to the same box. The fixture supplies a
 * fresh TestWorld for each test and resets the global Screen on both sides of it. Objects are made
 * through that world, and the list is read back from the RenderWorld singleton.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/Near.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

using test::Near;

/// Box around the eight corners of a primitive's local box, each moved by the transform itself.
Bounds CornerBox(const Transform& t, const Bounds& local) {
    // Seeded with a corner that belongs to the box. Starting from an empty box at the origin would
    // stretch the result to include (0, 0, 0) for objects placed far from it.
    Bounds out{t.TransformPoint(local.GetMin()), glm::vec3(0)};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick max or min per axis: i = 5 (binary 101) gives max x, min y,
        // max z, so 0 to 7 visits each corner once.
        const glm::vec3 corner(i & 1 ? local.GetMax().x : local.GetMin().x,
                               i & 2 ? local.GetMax().y : local.GetMin().y,
                               i & 4 ? local.GetMax().z : local.GetMin().z);
        out.Encapsulate(t.TransformPoint(corner));
    }
    return out;
}

class RendererTest : public ::testing::Test {
protected:
    // Screen is global, so a size left by an earlier test would carry over without this reset; the
    // destructor does the same for whichever test runs next.
    RendererTest() { Screen::Reset(); }
    ~RendererTest() override { Screen::Reset(); }
    test::TestWorld world;
};

TEST_F(RendererTest, WorldBoundsOfScaledRotatedAndParentedPrimitives) {
    struct Case {
        PrimitiveType mesh;
        glm::vec3 scale;
        glm::vec3 euler;
        glm::vec3 position;
    };
    const Case cases[] = {
        {PrimitiveType::Box, {2, 1, 1}, {0, 90, 0}, {0, 0, 0}},
        {PrimitiveType::Box, {2, 1, 3}, {0, 45, 0}, {5, 1, -2}},
        {PrimitiveType::Box, {1, 4, 1}, {30, 20, 10}, {0, 2, 0}},
        {PrimitiveType::Capsule, {1, 1, 1}, {0, 0, 90}, {1, 1, 1}},
        {PrimitiveType::Plane, {0.5f, 1, 0.5f}, {90, 0, 0}, {0, 0, 10}},
    };
    Transform& parent = world.Make("Parent").GetTransform();
    parent.SetPosition({3, 0, 0});
    parent.SetEulerAngles({0, 30, 0});
    parent.SetLocalScale({1, 2, 1});
    for (const Case& c : cases) {
        // Each case runs once at the root and once under a parent that is moved, turned and
        // stretched along Y, so bounds built from the local values alone would fail the second
        // pass.
        for (Transform* p : {static_cast<Transform*>(nullptr), &parent}) {
            SCOPED_TRACE(testing::Message()
                         << "mesh " << static_cast<int>(c.mesh) << " parented " << (p != nullptr));
            GameObject& go = world.Make("Body", p);
            go.GetTransform().SetLocalScale(c.scale);
            go.GetTransform().SetLocalEulerAngles(c.euler);
            go.GetTransform().SetLocalPosition(c.position);
            auto& r = go.AddComponent<MeshRenderer>();
            r.mesh = c.mesh;
            const Bounds expected = CornerBox(go.GetTransform(), PrimitiveBounds(c.mesh));
            EXPECT_TRUE(Near(r.GetBounds().center, expected.center));
            EXPECT_TRUE(Near(r.GetBounds().extents, expected.extents));
        }
    }
    // A box of 2 x 1 x 1 turned a quarter about Y spans 1 along X and 2 along Z.
    GameObject& turned = world.Make("Turned");
    turned.GetTransform().SetLocalScale({2, 1, 1});
    turned.GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(turned.AddComponent<MeshRenderer>().GetBounds().GetSize(), {1, 1, 2}));
    // A skinned body's box is its capsule's.
    GameObject& npc = world.Make("Npc");
    npc.GetTransform().SetPosition({0, 1, 0});
    EXPECT_TRUE(Near(npc.AddComponent<SkinnedMeshRenderer>().GetBounds().center, {0, 1, 0}));
    EXPECT_TRUE(Near(npc.GetComponent<SkinnedMeshRenderer>()->GetBounds().GetSize(), {1, 2, 1}));
}

TEST_F(RendererTest, RenderWorldListsExactlyTheEnabledRenderers) {
    std::vector<MeshRenderer*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(&world.Make("R" + std::to_string(i)).AddComponent<MeshRenderer>());
    // Sorted by address because the test compares membership, not the order in which RenderWorld
    // happens to keep its renderers.
    auto listed = [&] {
        std::vector<Renderer*> v = RenderWorld::Get().GetRenderers();
        std::sort(v.begin(), v.end());
        return v;
    };
    made[1]->SetEnabled(false);
    made[3]->GetGameObject().SetActive(false);
    Destroy(&made[0]->GetGameObject());
    // A frame passes after Destroy before the list is read. That leaves made[2] and made[4]: 0 was
    // destroyed, 1 disabled, and 3 sits on an inactive object.
    world.Frames(1);
    std::vector<Renderer*> expected{made[2], made[4]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed(), expected);
    // No frame runs between these calls and the next comparison, so enabling a component or
    // activating its object has to update the list at once. made[0] must not be touched again.
    made[1]->SetEnabled(true);
    made[3]->GetGameObject().SetActive(true);
    expected = {made[1], made[2], made[3], made[4]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed(), expected);
}

TEST_F(RendererTest, LinePointsRefuseBadIndicesAndBoundTheLine) {
    GameObject& go = world.Make("Rope");
    go.GetTransform().SetPosition({10, 0, 0});
    auto& line = go.AddComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.2f;
    line.SetPositionCount(3);
    line.SetPosition(0, {0, 0, 0});
    line.SetPosition(1, {2, 1, 0});
    line.SetPosition(2, {4, 0, -1});
    // Clears earlier messages so that the count below covers just the four bad calls: setting
    // index 3 of 3, setting index -1, reading index 7, and asking for a count of -2.
    Log::ClearCaptured();
    line.SetPosition(3, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.GetPosition(7), glm::vec3(0));
    line.SetPositionCount(-2);
    EXPECT_EQ(Log::ErrorCount(), 4);
    EXPECT_EQ(line.GetPositionCount(), 0);

    line.SetPositions({{0, 0, 0}, {2, 1, 0}, {4, 0, -1}});
    // Bounds are the points' box grown by half the 0.2 width on each side: the lowest z of -1
    // becomes -1.1 and the highest x of 4 becomes 4.1. The object's position at x = 10 plays no
    // part while points are in world space.
    EXPECT_TRUE(Near(line.GetBounds().GetMin(), {-0.1f, -0.1f, -1.1f}));
    EXPECT_TRUE(Near(line.GetBounds().GetMax(), {4.1f, 1.1f, 0.1f}));
    line.useWorldSpace = false;
    // The same stored points are now read relative to the object, so x = 4 becomes 10 + 4 = 14 and
    // the bounds shift with it.
    EXPECT_TRUE(Near(line.GetWorldPosition(2), {14, 0, -1}));
    EXPECT_TRUE(Near(line.GetBounds().GetMax(), {14.1f, 1.1f, 0.1f}));
}

}  // namespace
}  // namespace sky
