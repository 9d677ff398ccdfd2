/*
 * Parks a car on and off the line between a camera and its target and checks that the car's
 * renderers fade out and back. Opacity is read both from the fader and from the material that is
 * drawn. Fading takes time, so the tests step the world between moving the car and looking; the
 * last test checks bad settings without the scene.
 */
#include "kits/cameras/OcclusionFader.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

namespace sky::cameras {
namespace {

/// A camera 6 units behind a target at the origin whose look point is 1.5 up; a car (a body with
/// a box and two drawn parts) can be parked on the line between them.
class OcclusionFaderTest : public ::testing::Test {
protected:
    OcclusionFaderTest() {
        target.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        targetLook = &target.AddComponent<MeshRenderer>();
        camera.GetTransform().SetPosition({0, 1.5f, -6});
        fader.target = &target.GetTransform();
        fader.targetHeight = 1.5f;
        fader.fadedAlpha = 0.25f;
        fader.fadeTime = 0.2f;
        // Kinematic, so the car stays where it is put instead of falling or being pushed.
        car.AddComponent<Rigidbody>().isKinematic = true;
        // Parked at {0, 1, -3} the box spans y 0 to 2 and z -4 to -2, right across the line at
        // height 1.5.
        car.AddComponent<BoxCollider>().SetSize({2, 2, 2});
        body = &car.AddComponent<MeshRenderer>();
        cabin = &world.Make("Cabin", &car.GetTransform()).AddComponent<MeshRenderer>();
        Park({10, 1, -3});
    }
    // The short step lets the world take in the new place, and its 0.05 s already count towards a
    // fade.
    void Park(const glm::vec3& at) {
        car.GetTransform().SetPosition(at);
        world.Step(0.05);
    }

    test::TestWorld world;
    // Members are built in this order: the world before the objects made in it, and the camera
    // before the fader added to it.
    GameObject& target = world.Make("Hero");
    GameObject& camera = world.Make("Main Camera");
    OcclusionFader& fader = camera.AddComponent<OcclusionFader>();
    GameObject& car = world.Make("Car");
    MeshRenderer* targetLook = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* cabin = nullptr;
};

TEST_F(OcclusionFaderTest, WhatStandsInTheWayFadesWholeAndComesBackOnceClear) {
    EXPECT_FALSE(fader.IsFading(*body));
    Park({0, 1, -3});  // and 0.05 s pass
    world.Step(0.05);
    EXPECT_TRUE(fader.IsFading(*body));
    // 0.1 of 0.2 s have passed, so half of the 0.75 drop is done: 1 - 0.375 = 0.625.
    EXPECT_NEAR(fader.GetAlpha(*body), 1 - 0.75f * 0.5f, 0.06f) << "halfway after half the fade time";
    world.Step(0.2);
    // The cabin has no collider of its own; it fades because it belongs to the car whose box is in
    // the way.
    for (MeshRenderer* part : {body, cabin}) {
        EXPECT_FLOAT_EQ(fader.GetAlpha(*part), 0.25f);
        EXPECT_FLOAT_EQ(part->GetMaterial()->GetColor("_Color").a, 0.25f);
    }
    EXPECT_FALSE(fader.IsFading(*targetLook)) << "the target itself never fades";

    Park({10, 1, -3});
    world.Step(0.3);
    EXPECT_FALSE(fader.IsFading(*body));
    EXPECT_FLOAT_EQ(body->GetMaterial()->GetColor("_Color").a, 1);
}

TEST_F(OcclusionFaderTest, OnlyItsLayersFadeAndSwitchingItOffRestoresAtOnce) {
    // A bit mask: this one holds layer 10 and nothing else.
    fader.layers = 1 << 10;
    Park({0, 1, -3});
    world.Step(0.3);
    EXPECT_FALSE(fader.IsFading(*body)) << "the car is on the default layer";
    car.SetLayer(10);
    world.Step(0.3);
    EXPECT_FLOAT_EQ(fader.GetAlpha(*body), 0.25f);
    // No step follows, so the full opacity has to be back by the time SetEnabled returns.
    fader.SetEnabled(false);
    EXPECT_FLOAT_EQ(body->GetMaterial()->GetColor("_Color").a, 1);
    EXPECT_FALSE(fader.IsFading(*body));
}

TEST(OcclusionFaderSettingsTest, OpacitiesOutsideZeroToOneAndNegativeTimesAreReported) {
    test::TestWorld world;
    GameObject& camera = world.Make("Main Camera");
    // Held inactive so that both bad values are set before the fader wakes and checks them.
    camera.SetActive(false);
    auto& fader = camera.AddComponent<OcclusionFader>();
    fader.fadedAlpha = 2;
    fader.fadeTime = -1;
    camera.SetActive(true);
    // One error for each bad value. The opacity 2 is replaced by 0.3 and the time -1 by 0.
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_FLOAT_EQ(fader.fadedAlpha, 0.3f);
    EXPECT_FLOAT_EQ(fader.fadeTime, 0);
}

}  // namespace
}  // namespace sky::cameras
