#include "game/powers/Dissolver.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

class DissolverTest : public ::testing::Test {
protected:
    DissolverTest() {
        GameObject& go = world.Make("Ghost");
        go.AddComponent<MeshRenderer>();
        dissolver = &go.AddComponent<Dissolver>();
        world.Frames(1);
        mat = dissolver->mat.Get();
        mat->SetFloat("_Cutoff", 0.5f);
    }
    [[nodiscard]] float Cutoff() const { return mat->GetFloat("_Cutoff"); }

    sky::test::TestWorld world;  // frames of 1/60 s
    Dissolver* dissolver = nullptr;
    Material* mat = nullptr;
};

TEST_F(DissolverTest, FadesApproachTheirEndWithoutOvershootAndReplaceEachOther) {
    ASSERT_NE(mat, nullptr);
    EXPECT_TRUE(mat->IsInstance());
    dissolver->DissolveHide(6);  // a tenth of the way left per frame
    world.Frames(1);
    EXPECT_NEAR(Cutoff(), 0.55f, 1e-5f);
    world.Frames(120);
    EXPECT_GT(Cutoff(), 0.999f);
    EXPECT_LE(Cutoff(), 1.f);
    EXPECT_FALSE(dissolver->show);
    dissolver->DissolveShow(60);  // showSpeed x dt = 1: there in one frame
    EXPECT_FALSE(dissolver->hide);
    world.Frames(1);
    EXPECT_FLOAT_EQ(Cutoff(), 0.f);
    dissolver->DissolveShow(600);  // beyond one frame's worth: still no overshoot
    world.Frames(1);
    EXPECT_FLOAT_EQ(Cutoff(), 0.f);
}

}  // namespace
}  // namespace sky::game
