/*
 * Checks that cars are painted through a material of their own, so that burning one leaves the
 * others as they were. A component picks its paint during the first frame, after which the tests
 * compare its material and texture with what it was offered, then call DestoryMatColor and look at
 * the texture again.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/vehicles/RandomMatColor.h"
#include "support/TestWorld.h"
#include "support/kits/TrafficCar.h"

namespace sky::game {
namespace {

class RandomMatColorTest : public ::testing::Test {
protected:
    sky::test::TestWorld world;
};

TEST_F(RandomMatColorTest, EveryCarShowsOneOfThePaintsOnItsOwnMaterialAndBurnsAlone) {
    std::vector<RandomMatColor*> paints;
    for (int i = 0; i < 12; ++i)
        paints.push_back(sky::test::MakeTrafficCar(world, {i * 5.f, 50, 0}).GetComponentInChildren<RandomMatColor>());
    world.Frames(1);
    ASSERT_NE(paints[0], nullptr);
    std::set<const Texture*> offered;
    for (const Ref<Texture>& t : paints[0]->bodyColors)
        offered.insert(t.Get());
    std::set<const Texture*> shown;
    std::set<const Material*> materials;
    for (RandomMatColor* paint : paints) {
        ASSERT_TRUE(paint->mat);
        EXPECT_EQ(paint->mat.Get(), paint->GetComponent<MeshRenderer>()->GetSharedMaterial());
        EXPECT_TRUE(offered.count(paint->mat->GetMainTexture())) << paint->mat->GetMainTexture();
        shown.insert(paint->mat->GetMainTexture());
        materials.insert(paint->mat.Get());
    }
    // Asks for two different paints among the twelve cars, not for each offered paint to turn up.
    EXPECT_GT(shown.size(), 1u);
    // As many distinct materials as cars: no two cars share one.
    EXPECT_EQ(materials.size(), paints.size());
    paints[0]->DestoryMatColor();
    EXPECT_EQ(paints[0]->mat->GetMainTexture(), paints[0]->destroyedTex.Get());
    EXPECT_NE(paints[1]->mat->GetMainTexture(), paints[0]->destroyedTex.Get());
}

TEST_F(RandomMatColorTest, WithoutPaintsTheCarKeepsItsOwnAndStillBurns) {
    GameObject& car = world.Make("Car");
    // Switched off while it is put together, so the renderer's material and the burnt texture are
    // in place before the component goes live.
    car.SetActive(false);
    auto& renderer = car.AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {world.Load<Material>("CarPaint")};
    auto& paint = car.AddComponent<RandomMatColor>();
    paint.destroyedTex = world.Load<Texture>("PaintBurnt");
    car.SetActive(true);
    world.Frames(1);
    ASSERT_TRUE(paint.mat);
    // No paints were offered, so the texture is still the one CarPaint came with.
    EXPECT_EQ(paint.mat->GetMainTexture(), world.Load<Texture>("PaintBlue"));
    paint.DestoryMatColor();
    EXPECT_EQ(paint.mat->GetMainTexture(), paint.destroyedTex.Get());
}

}  // namespace
}  // namespace sky::game
