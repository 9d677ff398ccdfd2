#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/foundation/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DirectionArrow.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

class DirectionArrowTest : public ::testing::Test {
protected:
    DirectionArrowTest() {
        GameObject& hud = world.Make("Arrow");
        image = &hud.AddComponent<Image>();
        arrow = &hud.AddComponent<DirectionArrow>();
        source = &world.Make("Source").GetTransform();
        target = &world.Make("Target").GetTransform();
        arrow->source = source;
        arrow->destination = target;
    }

    test::TestWorld world;
    Image* image = nullptr;
    DirectionArrow* arrow = nullptr;
    Transform* source = nullptr;
    Transform* target = nullptr;
};

TEST_F(DirectionArrowTest, AngleIsTakenInTheSourcesFrame) {
    struct Case {
        glm::vec3 sourcePos;
        float sourceYaw;
        glm::vec3 targetPos;
        float rot;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {0, 0, 10}, -180},   // straight ahead
        {{0, 0, 0}, 0, {10, 0, 0}, -90},    // to the right
        {{0, 0, 0}, 0, {-10, 0, 0}, -270},  // to the left
        {{0, 0, 0}, 0, {0, 0, -10}, 0},     // behind
        {{5, 0, 5}, 90, {25, 3, 5}, -180},  // ahead of a source turned to +X, a little higher
        {{5, 0, 5}, 90, {5, 0, -5}, -90},   // its right is world -Z
    };
    for (const Case& c : cases) {
        source->SetPosition(c.sourcePos);
        source->SetRotation(Transform::EulerToQuat({0, c.sourceYaw, 0}));
        target->SetPosition(c.targetPos);
        world.Frames(1);
        EXPECT_NEAR(arrow->rot, c.rot, 1e-3f) << "target " << c.targetPos.x << "," << c.targetPos.z;
        const glm::quat want = Transform::EulerToQuat({0, 180, c.rot});
        EXPECT_NEAR(std::abs(glm::dot(image->GetTransform().GetLocalRotation(), want)), 1.f, 1e-5f);
    }
}

TEST_F(DirectionArrowTest, DistanceReadOutIsWholeUnitsFromItsOwnPoint) {
    auto& txt = world.Make("Dist").AddComponent<Text>();
    Transform& from = world.Make("From").GetTransform();
    from.SetPosition({100, 0, 0});
    arrow->arrowDistFrom = &from;
    arrow->txtDist = &txt;
    target->SetPosition({112.9f, 0, 0});
    world.Frames(1);
    EXPECT_EQ(txt.text, "") << "the read-out is off by default";
    arrow->distance = true;
    world.Frames(1);
    EXPECT_NEAR(arrow->dist, 12.9f, 1e-4f);
    EXPECT_EQ(txt.text, "12");
}

TEST_F(DirectionArrowTest, MissingOrDestroyedTargetLeavesTheArrowAlone) {
    target->SetPosition({10, 0, 0});
    world.Frames(1);
    const glm::quat shown = image->GetTransform().GetLocalRotation();
    sky::Destroy(&target->GetGameObject());
    world.Frames(1);
    source->SetRotation(Transform::EulerToQuat({0, 45, 0}));
    world.Frames(2);
    EXPECT_FALSE(arrow->destination);
    EXPECT_FLOAT_EQ(arrow->rot, -90.f);
    EXPECT_EQ(image->GetTransform().GetLocalRotation(), shown);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(DirectionArrowTest, TheFirstArrowStaysTheSharedOne) {
    EXPECT_EQ(DirectionArrow::ins.Get(), arrow);
    EXPECT_EQ(arrow->arrow.Get(), image);
    auto& second = world.Make("Second").AddComponent<DirectionArrow>();
    EXPECT_EQ(DirectionArrow::ins.Get(), arrow);
    second.source = source;
    second.destination = target;
    target->SetPosition({10, 0, 0});
    world.Frames(1);
    EXPECT_FLOAT_EQ(second.rot, -90.f);  // works on its own, without an image
}

}  // namespace
}  // namespace sky::game
