/*
 * Checks the HUD arrow that points from a source to a destination. Each frame the arrow works out
 * the target's direction in the source's own frame, keeps it in `rot` and turns its image by it,
 * so the tests move the transforms, run a frame and read the result. They also cover the picture
 * as drawn, the distance read-out, a destroyed target and the shared instance.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/foundation/Log.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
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
    // `rot` is the target's bearing, clockwise from straight ahead, minus 180: 0 ahead gives -180,
    // 90 to the right gives -90. In the fifth row the offset (20, 3, 0) is ahead of a source
    // turned to +X, and its height is ignored.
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
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(image->GetTransform().GetLocalRotation(), want)), 1.f, 1e-5f);
    }
}

TEST_F(DirectionArrowTest, ADownPointingArrowPictureIsDrawnPointingAtTheTarget) {
    // The route arrow's picture points to its bottom edge: turned over and spun as above, the HUD
    // shows its tip toward the target.
    GameObject& canvas = world.Make("HUD");
    canvas.AddComponent<Canvas>();
    // The image needs a canvas above it and a rect of its own to be drawn.
    image->GetTransform().SetParent(&canvas.GetTransform());
    image->GetGameObject().AddComponent<UIRect>().sizeDelta = {72, 96};
    Sprite picture;
    picture.pattern.kind = "arrowDown";
    image->sprite = &picture;
    struct Case {
        glm::vec3 target;
        glm::vec2 tip;
    };
    const Case cases[] = {
        {{0, 0, 10}, {0, 1}}, {{10, 0, 0}, {1, 0}}, {{-10, 0, 0}, {-1, 0}}, {{0, 0, -10}, {0, -1}}};
    for (const Case& c : cases) {
        target->SetPosition(c.target);
        world.Frames(1);
        UiDrawList list;
        list.Build();
        // With a single item in the list, all vertices belong to the arrow, which the averages
        // below rely on.
        ASSERT_EQ(list.GetItems().size(), 1u);
        // The tip is the middle of the picture's bottom edge (v = 0).
        glm::vec2 tip(0), centre(0);
        // The quad has four corners, two of them with v = 0: a quarter of each sums to the centre,
        // and half of each of those two to the middle of the bottom edge.
        for (const UiVertex& v : list.GetVertices()) {
            centre += v.position / 4.f;
            if (v.uv.y == 0) tip += v.position / 2.f;
        }
        const glm::vec2 towards = glm::normalize(tip - centre);
        EXPECT_NEAR(towards.x, c.tip.x, 1e-4f) << "target " << c.target.x << ", " << c.target.z;
        EXPECT_NEAR(towards.y, c.tip.y, 1e-4f) << "target " << c.target.x << ", " << c.target.z;
    }
}

TEST_F(DirectionArrowTest, DistanceReadOutIsWholeUnitsFromItsOwnPoint) {
    auto& txt = world.Make("Dist").AddComponent<Text>();
    Transform& from = world.Make("From").GetTransform();
    // The source stays at the origin, so a distance of 12.9 can only be measured from this point.
    // The text drops the fraction and does not round up to 13.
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
    // Turning the source by 45 degrees would move the angle from -90 to -135 if the arrow still
    // followed the old target, so unchanged values show that it stopped.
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
    // A second arrow does not take over the shared instance. It has no image, so only its angle
    // can be checked.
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
