/*
 * Loads scenes for tests, turning the SceneManager's bool and error string into gtest results. The
 * build order is read first on both paths, because scenes are loaded by their index in it. The
 * first step to fail returns its own message and ends the load.
 */
#include "support/SceneLoad.h"

#include <string>

#include "engine/scene/SceneManager.h"

namespace sky::test {
namespace {

::testing::AssertionResult ReadBuildOrder(SceneManager& scenes) {
    std::string error;
    if (!scenes.ReadBuildOrder(error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LoadNow(SceneManager& scenes, int buildIndex) {
    std::string error;
    if (!scenes.LoadNow(buildIndex, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult LoadScene(Runtime& runtime, std::string_view name) {
    SceneManager& scenes = runtime.GetSceneManager();
    if (::testing::AssertionResult read = ReadBuildOrder(scenes); !read) return read;
    const int index = scenes.BuildIndexOf(name);
    // Index 0 is a valid scene, the first one; only a negative index means the name was not found.
    if (index < 0) return ::testing::AssertionFailure() << "no scene \"" << name << "\" in the build order";
    return LoadNow(scenes, index);
}

::testing::AssertionResult LoadFirstScene(Runtime& runtime) {
    SceneManager& scenes = runtime.GetSceneManager();
    if (::testing::AssertionResult read = ReadBuildOrder(scenes); !read) return read;
    return LoadNow(scenes, 0);
}

}  // namespace sky::test
