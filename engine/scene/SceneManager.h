#pragma once
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ModuleCatalog.h"

namespace sky {

class JobPool;
class Scene;

/// A scene loading in the background: parsed off the main thread, held back at 0.9 until
/// activation is allowed, then swapped in at the end of a frame.
class AsyncOperation {
public:
    /// 0 to 0.9 while parsing, 0.9 while held back, 1 once the scene is active.
    [[nodiscard]] float GetProgress() const { return progress_; }
    [[nodiscard]] bool IsDone() const { return done_; }
    [[nodiscard]] bool GetAllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    bool failed_ = false;
    int buildIndex_ = -1;
    std::future<std::pair<nlohmann::json, std::string>> parse_;
    std::pair<nlohmann::json, std::string> parsed_;  // document, or the parse error
};

/// Scenes in build order (`content/build.json`: {"scenes": ["Boot", "Menu", ...]}, each
/// `content/scenes/NAME.json`), loading and the active scene.
class SceneManager final : public RuntimeModule {
public:
    explicit SceneManager(const ModuleConfig& config);
    /// The running scene manager.
    [[nodiscard]] static SceneManager& Get() { return *ModuleSlot<SceneManager>::instance; }
    ~SceneManager();

    /// Reads the build order; false with `error` set when it is missing or malformed.
    bool ReadBuildOrder(std::string& error);
    /// Starts the game: reads the build order and the content every run needs (application.json,
    /// layers.json), then loads and activates `buildIndex`. False when any of it, or anything the
    /// scene loads on its way in (settings, templates, assets), is wrong: each problem is logged
    /// once, and `error` says how many there were.
    bool StartUp(int buildIndex, std::string& error);
    [[nodiscard]] int SceneCount() const { return static_cast<int>(buildOrder_.size()); }
    [[nodiscard]] const std::string& SceneName(int buildIndex) const { return buildOrder_[buildIndex]; }
    /// Build index of a scene name, -1 when it is not in the build order.
    [[nodiscard]] int BuildIndexOf(std::string_view name) const;

    /// Loads and activates a scene right now (start-up, tests). False with `error` set.
    bool LoadNow(int buildIndex, std::string& error);

    /// Queues a scene change for the end of this frame. Index out of range or an unknown name
    /// logs one error line and changes nothing.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(std::string_view name);
    /// Starts loading in the background; nullptr (with an error line) for a bad index or name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    [[nodiscard]] static Scene& GetActiveScene();

    /// End of frame: performs a queued change or activates a finished background load.
    void EndOfFrame() override;
    /// True when a scene change is pending.
    [[nodiscard]] bool IsChangePending() const { return pendingIndex_ >= 0 || !async_.empty(); }

private:
    static bool IsSceneName(std::string_view name);
    bool CheckIndex(int buildIndex) const;
    std::string FileOf(int buildIndex) const;
    bool Activate(int buildIndex, const nlohmann::json& doc, std::string& error);
    void PollAsync();

    bool wallClock_;
    JobPool* jobs_;
    std::vector<std::string> buildOrder_;
    int pendingIndex_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace sky
