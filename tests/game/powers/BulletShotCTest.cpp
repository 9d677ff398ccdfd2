/*
 * Fires bullets in a stepped world and watches when they disappear. One flies free to measure its
 * range, and others meet a box whose tag decides whether they stop and leave a "Splash" or carry
 * on. Bullets are followed through Ref handles, which turn false once the object is destroyed.
 */
#include "game/powers/BulletShotC.h"

#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

class BulletShotCTest : public ::testing::Test {
protected:
    /// A bullet as its template has it: a small trigger sphere on a kinematic body.
    BulletShotC& Fire(const glm::vec3& from) {
        GameObject& go = world.Make("Bullet");
        go.GetTransform().SetPosition(from);
        go.AddComponent<Rigidbody>().isKinematic = true;
        go.AddComponent<SphereCollider>().isTrigger = true;
        auto& bullet = go.AddComponent<BulletShotC>();
        bullet.hitEffect = world.Load<Template>("Splash");
        return bullet;
    }
    /// A box standing across the line of fire at z = 5.
    void Target(const char* tag) {
        GameObject& go = world.Make("Target");
        go.SetTag(tag);
        go.GetTransform().SetPosition({0, 0, 5});
        go.AddComponent<Rigidbody>().isKinematic = true;
        go.AddComponent<BoxCollider>().SetSize({2, 2, 0.5f});
    }

    // Declared ahead of the world, which takes its path; Fire() loads the hit effect from this
    // folder.
    sky::test::ContentFolder content{{"templates/Splash.json", R"({"name": "Splash"})"}};
    sky::test::TestWorld world{content.Path()};
};

TEST_F(BulletShotCTest, ABulletThatHitsNothingFliesTwentyUnitsInItsSecond) {
    BulletShotC& bullet = Fire({0, 0, 0});
    bullet.GetTransform().SetEulerAngles({0, 90, 0});  // its forward is +X
    Ref<GameObject> go(&bullet.GetGameObject());
    float farthest = 0;
    // The limit of 90 frames, 1.5 s, ends the loop even if the bullet never goes. The position is
    // read before the frame because the bullet may be destroyed during it.
    for (int frame = 0; frame < 90 && go; ++frame) {
        farthest = go->GetTransform().GetPosition().x;
        world.Frames(1);
    }
    EXPECT_FALSE(go);
    // The last reading may be one frame of travel short, 20 / 60 or about 0.33 units.
    EXPECT_NEAR(farthest, 20.f, 20.f / 60 + 1e-3f);
}

TEST_F(BulletShotCTest, OnlyHumansAndEnemiesStopIt) {
    for (const char* tag : {"Human", "Enemy", "Untagged", "Vehicle"}) {
        SCOPED_TRACE(tag);
        Target(tag);
        Ref<GameObject> go(&Fire({0, 0, 0}).GetGameObject());
        // Half a second carries a bullet about 10 units, well beyond the box at z = 5 but within
        // its one-second life, so a missing bullet means that it was stopped.
        world.Step(0.5);
        const bool stops = std::string(tag) == "Human" || std::string(tag) == "Enemy";
        EXPECT_EQ(!go, stops);
        EXPECT_EQ(world.RootsNamed("Splash").size(), stops ? 1u : 0u);
        for (GameObject* o : world.RootsNamed("Splash"))
            sky::Destroy(o);
        for (GameObject* o : world.RootsNamed("Target"))
            sky::Destroy(o);
        if (go) sky::Destroy(go.Get());
        // Gives the destroyed objects a frame to go, so that the next tag starts with no old
        // target or splash.
        world.Frames(1);
    }
}

}  // namespace
}  // namespace sky::game
