#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "support/SceneLoad.h"
#include "support/TempDir.h"

namespace sky::test {

/// A headless runtime on the virtual clock with its own data folder; content from
/// `contentDir` (default: the game's content folder). Logs are captured, not printed.
class TestWorld {
public:
    explicit TestWorld(std::filesystem::path contentDir = {}, int fps = 60, uint64_t seed = 1);
    ~TestWorld();

    /// The runtime itself.
    [[nodiscard]] Runtime& Rt() { return *runtime_; }
    /// The folder of this world's persistent store.
    [[nodiscard]] const std::filesystem::path& DataDir() const { return data_.Path(); }
    /// Runs frames for `seconds` of scaled game time.
    void Step(double seconds) { runtime_->RunGameSeconds(seconds); }
    /// Runs `n` frames.
    void Frames(int64_t n) { runtime_->RunFrames(n); }
    /// Reads the content's build order and loads the named scene of it now; a failure says why.
    ::testing::AssertionResult LoadScene(std::string_view name) { return test::LoadScene(*runtime_, name); }
    /// Reads the content's build order and loads its first scene now; a failure says why.
    ::testing::AssertionResult LoadFirstScene() { return test::LoadFirstScene(*runtime_); }
    /// A data asset of this world's content, with a test failure when it does not load.
    template <class T>
    T* Load(std::string_view name) {
        T* asset = runtime_->GetAssets().template Load<T>(name);
        EXPECT_NE(asset, nullptr) << name;
        return asset;
    }
    /// Root objects of the active scene with this name, leaving out those being destroyed.
    [[nodiscard]] std::vector<GameObject*> RootsNamed(std::string_view name) const;
    /// A new active object in the active scene.
    GameObject& Make(std::string name, Transform* parent = nullptr) { return GameObject::Create(std::move(name), parent); }

private:
    TempDir data_;
    std::unique_ptr<Runtime> runtime_;
};

/// Writes a text file (creating folders) for content fixtures.
void WriteFile(const std::filesystem::path& path, std::string_view text);

/// What the loader says of one object "Test" carrying a `type` component configured by `fields`
/// (JSON members without the braces), as read from a template file "Test.json": the whole error
/// line, or empty when it loads. Needs a running world.
[[nodiscard]] std::string ConfigError(std::string_view type, std::string_view fields);

}  // namespace sky::test
