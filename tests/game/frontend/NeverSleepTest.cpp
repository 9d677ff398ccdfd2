/*
 * Loads a two-scene game described by inline JSON and checks that an object from the menu sets the
 * sleep timeout, survives the next load, and is joined by a second copy on returning.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/frontend/NeverSleep.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

TEST(NeverSleepTest, KeepsTheScreenAwakeAndOutlivesSceneLoadsOneObjectPerEntry) {
    test::ContentFolder content{
        {"build.json", R"({ "scenes": ["Menu", "Game"] })"},
        {"scenes/Menu.json",
         R"({ "objects": [{ "name": "Awake", "components": [{ "type": "NeverSleep" }] }] })"},
        {"scenes/Game.json", R"({ "objects": [] })"}};
    test::TestWorld world{content.Path()};
    // Screen state is static, so it is reset here and again at the end; a value left by another
    // test could otherwise satisfy the check.
    Screen::Reset();
    ASSERT_TRUE(world.LoadScene("Menu"));
    EXPECT_EQ(Screen::GetSleepTimeout(), Screen::kNeverSleep);
    SceneManager::LoadScene("Game");
    world.Frames(1);
    EXPECT_EQ(GameObject::FindObjectsOfType<NeverSleep>().size(), 1u);
    SceneManager::LoadScene("Menu");
    world.Frames(1);
    EXPECT_EQ(GameObject::FindObjectsOfType<NeverSleep>().size(), 2u) << "no duplicate check";
    Screen::Reset();
}

}  // namespace
}  // namespace sky::game
