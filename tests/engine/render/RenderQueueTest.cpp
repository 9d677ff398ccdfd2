/*
 * Builds a render queue from a small headless world and checks how renderers are culled, batched
 * and ordered, without drawing a picture. The fixture makes one main camera; a test places
 * renderers, builds the queue and reads its batches, each of which marks a run in one shared
 * instance list by firstInstance and instanceCount. Colour, texture transform, emission and
 * cut-off value travel with the instance, while mesh, texture and transparency split batches.
 * Shadow casters and polylines go into lists of their own.
 */
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

/// A main camera at the origin looking along +Z, and renderers placed in front of it or not.
class RenderQueueTest : public ::testing::Test {
protected:
    // Screen is static state shared by the tests of a process, so it is reset before the camera is
    // made and again in the destructor; a size left by another test could otherwise change the
    // view.
    RenderQueueTest() {
        Screen::Reset();
        GameObject& go = world.Make("Main Camera");
        go.SetTag("MainCamera");
        camera = &go.AddComponent<Camera>();
    }
    ~RenderQueueTest() override { Screen::Reset(); }

    // Hands back the new renderer so that a test can go on to change its mesh, layer or material.
    // A plain MeshRenderer is queued as a box unless its mesh is set.
    template <class R = MeshRenderer>
    R& Place(const char* name, glm::vec3 position, Color color = Color::White()) {
        GameObject& go = world.Make(name);
        go.GetTransform().SetPosition(position);
        R& r = go.AddComponent<R>();
        r.GetMaterial()->SetColor("_Color", color);
        return r;
    }
    // Reuses the one queue, so a second call replaces what an earlier returned reference shows.
    // Passing no sun frustum leaves the caster lists empty.
    const RenderQueue& Build() {
        queue.Build(RenderWorld::Get(), *camera);
        return queue;
    }

    test::TestWorld world;
    Camera* camera = nullptr;
    RenderQueue queue;
};

TEST_F(RenderQueueTest, MaterialsDifferingInColourShareOneBatch) {
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // Columns stand at x = -3, -1, 1 and 3, rows at z = 20 to 23. The colour goes by column, so
    // each of the four must turn up on four instances.
    for (int i = 0; i < 16; ++i)
        Place("Block", {static_cast<float>(i % 4) * 2 - 3, 0, 20.f + static_cast<float>(i / 4)},
              colours[i % 4]);
    const RenderQueue& q = Build();
    ASSERT_EQ(q.GetBatches().size(), 1u);
    EXPECT_EQ(q.GetBatches()[0].instanceCount, 16u);
    EXPECT_EQ(q.GetInstances().size(), 16u);
    for (const Color& c : colours)
        EXPECT_EQ(std::count_if(q.GetInstances().begin(), q.GetInstances().end(),
                                [&](const DrawInstance& d) { return d.color == c.ToVec4(); }),
                  4);
}

TEST_F(RenderQueueTest, OnlyWhatTheCameraSeesIsQueued) {
    Place("Ahead", {0, 0, 10});
    Place("Behind", {0, 0, -10});
    Place("FarBeyond", {0, 0, 5000});
    Place("Hidden", {1, 0, 10}).GetGameObject().SetLayer(5);
    Place("Off", {-1, 0, 10}).SetEnabled(false);
    Place("Inactive", {2, 0, 10}).GetGameObject().SetActive(false);
    // Clears bit 5 and leaves the others set, so just the object on layer 5 drops out.
    camera->cullingMask = ~(1 << 5);
    const RenderQueue& q = Build();
    ASSERT_EQ(q.GetInstances().size(), 1u);
    // Column 3 of the model matrix is the translation, which tells the object an instance came
    // from.
    EXPECT_FLOAT_EQ(q.GetInstances()[0].model[3].z, 10.f);

    // With all bits set "Hidden" joins "Ahead"; the disabled, inactive, rear and too distant ones
    // stay out whatever the mask.
    camera->cullingMask = -1;
    EXPECT_EQ(Build().GetInstances().size(), 2u);
}

TEST_F(RenderQueueTest, MeshesTexturesAndSeeThroughSurfacesSplitBatches) {
    Texture checker;
    checker.pattern.kind = "checker";
    Place("Box", {0, 0, 10});
    Place<SkinnedMeshRenderer>("Body", {1, 0, 10});  // a capsule
    MeshRenderer& painted = Place("Painted", {2, 0, 10});
    painted.GetMaterial()->SetTexture("_MainTex", &checker);
    painted.GetMaterial()->SetTextureScale("_MainTex", {2, 3});
    painted.GetMaterial()->SetTextureOffset("_MainTex", {0.5f, 0.25f});
    painted.GetMaterial()->SetColor("_EmissionColor", {0.1f, 0.2f, 0.3f, 1});
    // Alpha 0.5 makes both panes see-through. The near one is placed first, so plain placing order
    // would fail the farthest-first check below.
    Place("NearGlass", {0, 1, 8}, {1, 1, 1, 0.5f});
    Place("FarGlass", {0, 1, 30}, {1, 1, 1, 0.5f});
    const RenderQueue& q = Build();

    ASSERT_EQ(q.GetBatches().size(), 4u);
    int opaque = 0;
    for (const DrawBatch& b : q.GetBatches()) {
        if (b.transparent) {
            // Opaque batches are counted as they pass, so a see-through batch standing any earlier
            // would find fewer than 3.
            EXPECT_EQ(opaque, 3) << "see-through batches come after every opaque one";
            ASSERT_EQ(b.instanceCount, 2u);
            EXPECT_GT(q.GetInstances()[b.firstInstance].model[3].z,
                      q.GetInstances()[b.firstInstance + 1].model[3].z)
                << "farthest first";
            continue;
        }
        ++opaque;
        EXPECT_EQ(b.instanceCount, 1u);
        const DrawInstance& d = q.GetInstances()[b.firstInstance];
        if (b.texture) {
            EXPECT_EQ(b.texture, &checker);
            // The texture's scale travels in xy and its offset in zw.
            EXPECT_EQ(d.uvTransform, glm::vec4(2, 3, 0.5f, 0.25f));
            // The w of emission carries the cut-off, not the colour's alpha: the 1 set above
            // arrives as 0 because this material has no cut-off.
            EXPECT_EQ(d.emission, glm::vec4(0.1f, 0.2f, 0.3f, 0));
        }
        if (b.mesh == PrimitiveType::Capsule) {
            EXPECT_FLOAT_EQ(d.model[3].x, 1.f);
        }
    }
    EXPECT_EQ(opaque, 3);
}

TEST_F(RenderQueueTest, CutOutSurfacesCarryTheirCutOffWithTheOpaqueOnes) {
    MeshRenderer& fading = Place("Fading", {0, 0, 10}, {1, 1, 1, 0.5f});
    // Both surfaces have alpha 0.5; having a cut-off is what moves this one to the opaque side.
    fading.GetMaterial()->SetFloat("_Cutoff", 0.3f);
    Place("Glass", {1, 0, 10}, {1, 1, 1, 0.5f});
    const RenderQueue& q = Build();
    ASSERT_EQ(q.GetBatches().size(), 2u);
    EXPECT_FALSE(q.GetBatches()[0].transparent);
    EXPECT_FLOAT_EQ(q.GetInstances()[q.GetBatches()[0].firstInstance].emission.w, 0.3f);
    EXPECT_TRUE(q.GetBatches()[1].transparent);
    EXPECT_FLOAT_EQ(q.GetInstances()[q.GetBatches()[1].firstInstance].emission.w, 0.f);
}

TEST_F(RenderQueueTest, FarOpaqueRenderersComeAfterAllNearOnesWhateverTheirMesh) {
    // Boxes batch before spheres, but a far box must not be shaded before the near sphere that
    // hides it.
    Place("Far box", {0, 0, RenderQueue::kFarTier + 20});
    Place("Near box", {3, 0, 10});
    Place<MeshRenderer>("Near sphere", {0, 0, 8}).mesh = PrimitiveType::Sphere;
    const RenderQueue& q = Build();
    // The boxes match in mesh and material, yet the far tier keeps them in two batches with the
    // sphere between.
    ASSERT_EQ(q.GetBatches().size(), 3u);
    EXPECT_EQ(q.GetBatches()[0].mesh, PrimitiveType::Box);
    EXPECT_EQ(q.GetBatches()[1].mesh, PrimitiveType::Sphere);
    EXPECT_EQ(q.GetBatches()[2].mesh, PrimitiveType::Box);
    EXPECT_GT(q.GetInstances()[q.GetBatches()[2].firstInstance].model[3].z, RenderQueue::kFarTier);
}

TEST_F(RenderQueueTest, SmallRoundMeshesFarOffAreDrawnCoarse) {
    struct Case {
        PrimitiveType mesh;
        float z, size;
        bool coarse;
    };
    // A 1 m sphere is coarse past 10 m; boxes and planes have no coarse form to gain from.
    const Case cases[] = {{PrimitiveType::Sphere, 8, 1, false},  {PrimitiveType::Sphere, 12, 1, true},
                          {PrimitiveType::Sphere, 40, 5, false}, {PrimitiveType::Capsule, 30, 1, true},
                          {PrimitiveType::Cylinder, 30, 1, true}, {PrimitiveType::Box, 60, 1, false}};
    MeshRenderer& thing = Place("Thing", {0, 0, 0});
    // One renderer is moved and resized for each case, so every build must give a single batch.
    // Distance counts relative to size: a 5 m sphere at 40 m is 8 sizes away and stays fine, a 1 m
    // one at 12 m is 12 sizes away and turns coarse.
    for (const Case& c : cases) {
        thing.GetTransform().SetPosition({0, 0, c.z});
        thing.GetTransform().SetLocalScale(glm::vec3(c.size));
        thing.mesh = c.mesh;
        const RenderQueue& q = Build();
        ASSERT_EQ(q.GetBatches().size(), 1u);
        EXPECT_EQ(q.GetBatches()[0].coarse, c.coarse) << "mesh " << static_cast<int>(c.mesh) << " at " << c.z;
    }
}

TEST_F(RenderQueueTest, CutOutSurfacesGetABatchOfTheirOwnAndOnlyThey) {
    // Same mesh, same untextured material otherwise: only the cut-off keeps them apart, so the
    // discarding shader runs for the cut-out box alone.
    Place("Plain", {0, 0, 10});
    // A cut-off of 0 still counts: setting the property makes the surface cut-out, whatever its
    // value.
    Place("Fading", {1, 0, 10}).GetMaterial()->SetFloat("_Cutoff", 0.f);
    Place("Plain too", {-1, 0, 12});
    const RenderQueue& q = Build();
    ASSERT_EQ(q.GetBatches().size(), 2u);
    for (const DrawBatch& b : q.GetBatches()) {
        EXPECT_FALSE(b.transparent);
        EXPECT_EQ(b.instanceCount, b.cutOut ? 1u : 2u);
    }
    // Two cut-out batches of one instance each would pass the loop above, so the flags must also
    // differ.
    EXPECT_NE(q.GetBatches()[0].cutOut, q.GetBatches()[1].cutOut);
}

TEST_F(RenderQueueTest, FarDetailsAreLeftOutAndOpaqueInstancesGoNearFirst) {
    struct Case {
        float z, drawDistance;
        bool drawn;
    };
    // Draw distances are measured to the nearest point of the bounds (a 1 m box: half a unit short).
    const Case cases[] = {{50, 0, true}, {40, 45, true}, {30.4f, 30, true}, {30.6f, 30, false}, {20, 10, false}};
    // A distance of 0 means no limit. At z = 30.4 the box's near face is 29.9 away and within 30;
    // at 30.6 it is 30.1 away and dropped.
    for (const Case& c : cases)
        Place("Detail", {0, 0, c.z}).drawDistance = c.drawDistance;
    const RenderQueue& q = Build();
    ASSERT_EQ(q.GetInstances().size(), 3u);
    // The three survivors were placed at 50, 40 and 30.4, so this order has to come from sorting.
    EXPECT_FLOAT_EQ(q.GetInstances()[0].model[3].z, 30.4f);
    EXPECT_FLOAT_EQ(q.GetInstances()[1].model[3].z, 40.f);
    EXPECT_FLOAT_EQ(q.GetInstances()[2].model[3].z, 50.f);
}

TEST_F(RenderQueueTest, CastersComeFromTheSunsViewByMeshAlone) {
    Texture bricks;
    MeshRenderer& wall = Place("Wall", {0, 0, 10});
    wall.GetMaterial()->SetTexture("_MainTex", &bricks);
    wall.GetMaterial()->SetFloat("_WorldMapping", 1);
    Place("Block", {1, 0, 10});
    Place("BehindTheCamera", {0, 0, -10});   // outside the view, inside the sun's
    Place("Marking", {2, 0, 10}).castShadows = false;
    Place("Glass", {-1, 0, 10}, {1, 1, 1, 0.5f});
    Place("FarAway", {0, 0, 500});          // in the view, outside the sun's
    Place<SkinnedMeshRenderer>("Body", {-2, 0, 10});
    // The sun's box: 40 units round the camera, looking down.
    const Frustum sun = Frustum::FromViewProjection(glm::orthoLH_NO(-40.f, 40.f, -40.f, 40.f, -40.f, 40.f) *
                                                    glm::lookAtLH(glm::vec3(0), glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)));
    // The third argument asks for casters as well, culled by the sun's frustum instead of the
    // camera's. The sun's view takes +Z as up because +Y would be parallel to its downward look
    // and give no valid matrix.
    queue.Build(RenderWorld::Get(), *camera, &sun);

    ASSERT_EQ(queue.GetCasterBatches().size(), 2u) << "boxes and the capsule";
    EXPECT_EQ(queue.GetCasterBatches()[0].mesh, PrimitiveType::Box);
    EXPECT_EQ(queue.GetCasterBatches()[0].instanceCount, 3u) << "the wall, the block, the one behind";
    EXPECT_EQ(queue.GetCasterBatches()[1].mesh, PrimitiveType::Capsule);
    // Three boxes and the capsule. "Marking" is kept out by castShadows, "Glass" by being
    // see-through and "FarAway" by the sun's box.
    EXPECT_EQ(queue.GetCasterInstances().size(), 4u);
    // What the camera sees: the world-mapped wall in a batch of its own, glass last.
    int worldMapped = 0;
    // Sums instances rather than batches, so a plain box sharing the wall's batch would raise the
    // count above 1.
    for (const DrawBatch& b : queue.GetBatches())
        worldMapped += b.worldMapped ? static_cast<int>(b.instanceCount) : 0;
    EXPECT_EQ(worldMapped, 1);
    EXPECT_EQ(queue.GetInstances().size(), 6u) << "all but the one behind the camera";

    // The same queue is built again, so casters left over from the build before would show up
    // here.
    queue.Build(RenderWorld::Get(), *camera);
    EXPECT_TRUE(queue.GetCasterBatches().empty()) << "no sun, no casters";
}

TEST_F(RenderQueueTest, PolylinesNeedTwoPointsInView) {
    LineRenderer& rope = world.Make("Rope").AddComponent<LineRenderer>();
    rope.SetPositions({{0, 0, 5}, {0, 3, 8}});
    LineRenderer& dot = world.Make("Dot").AddComponent<LineRenderer>();
    // A single point spans no segment, so this line is dropped although the point is in view.
    dot.SetPositions({{0, 0, 5}});
    LineRenderer& behind = world.Make("Behind").AddComponent<LineRenderer>();
    behind.SetPositions({{0, 0, -5}, {1, 0, -6}});
    const RenderQueue& q = Build();
    ASSERT_EQ(q.GetLines().size(), 1u);
    EXPECT_EQ(q.GetLines()[0], &rope);
    EXPECT_TRUE(q.GetBatches().empty());
}

}  // namespace
}  // namespace sky
