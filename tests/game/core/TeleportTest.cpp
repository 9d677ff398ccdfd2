/*
 * Checks how Teleport moves an object by Range, returns it to startPos when it is activated again,
 * and treats the renderers on it and its children.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/core/Teleport.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(TeleportTest, EachTeleportMovesByTheRangeAndReactivationReturnsToTheStart) {
    test::TestWorld world;
    GameObject& go = world.Make("Platform");
    go.GetTransform().SetPosition({1, 2, 3});
    auto& tp = go.AddComponent<Teleport>();
    tp.Range = {0, 0, 10};
    for (int i = 1; i <= 3; ++i) {
        tp.CustomTeleport();
        // Each jump adds to the last position, not to the start: z goes 13, 23, 33.
        EXPECT_EQ(go.GetTransform().GetPosition(), glm::vec3(1, 2, 3 + 10 * i));
    }
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(go.GetTransform().GetPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(tp.startPos, glm::vec3(1, 2, 3));
}

TEST(TeleportTest, RenderersThatWereOnAreOnAgainAndHiddenOnesStayHidden) {
    test::TestWorld world;
    GameObject& go = world.Make("Platform");
    auto& own = go.AddComponent<MeshRenderer>();
    auto& child = world.Make("Child", &go.GetTransform()).AddComponent<MeshRenderer>();
    auto& off = world.Make("Off", &go.GetTransform()).AddComponent<MeshRenderer>();
    // Switched off before the teleport, so a component that simply enabled every renderer
    // afterwards would be caught.
    off.SetEnabled(false);
    auto& tp = go.AddComponent<Teleport>();
    tp.Range = {5, 0, 0};
    tp.CustomTeleport();
    EXPECT_TRUE(own.IsEnabled());
    EXPECT_TRUE(child.IsEnabled());
    EXPECT_FALSE(off.IsEnabled());
    // The child sits at its parent's origin, so its world position equals the parent's new one.
    EXPECT_EQ(child.GetTransform().GetPosition(), glm::vec3(5, 0, 0));
}

}  // namespace
}  // namespace sky::game
