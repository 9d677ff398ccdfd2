#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace sky {

class Component;
class GameObject;
class Scene;
class SceneManager;
class Assets;
class Store;

struct RuntimeOptions {
    /// Folder of scenes, templates and data assets; empty for the built-in content folder.
    std::filesystem::path contentDir;
    /// Folder of the persistent store; empty for the default data folder.
    std::filesystem::path dataDir;
    uint64_t seed = 0;
    /// Frames per second of the virtual clock (the real length of one frame is 1 / fps).
    int fps = 60;
    /// Wall clock (window) instead of the virtual clock.
    bool wallClock = false;
};

/// The running game: scenes, time, the frame loop and the runtime's modules. One at a time;
/// game code reaches it through the static facades (Time, GameObject::Find, SceneManager ...).
///
/// One frame, in order:
///  1. physics steps (fixed 0.02 s of scaled time, accumulated): FixedUpdate, then the step and
///     its contact callbacks
///  2. input
///  3. Start of components enabled since the last frame
///  4. Update
///  5. routines and delayed calls whose waits are over; then per-frame simulation (agents)
///  6. animation
///  7. LateUpdate
///  8. drawing (window mode only)
///  9. end-of-frame waits
/// 10. deferred destruction, then a pending scene change
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The running instance; only valid while one exists.
    [[nodiscard]] static Runtime& Get();
    [[nodiscard]] static Runtime* TryGet();

    /// Runs one frame.
    void Frame();
    /// Runs frames until `seconds` of scaled game time have passed.
    void RunGameSeconds(double seconds);
    /// Runs frames until `seconds` of real (clock) time have passed.
    void RunRealSeconds(double seconds);
    void RunFrames(int64_t frames);

    [[nodiscard]] Scene& GetActiveScene() const { return *activeScene_; }
    [[nodiscard]] Scene& GetPersistentScene() const { return *persistentScene_; }
    [[nodiscard]] Scheduler& GetScheduler() { return scheduler_; }
    [[nodiscard]] SceneManager& GetSceneManager() { return *sceneManager_; }
    [[nodiscard]] Assets& GetAssets() { return *assets_; }
    [[nodiscard]] Store& GetStore() { return *store_; }
    [[nodiscard]] const RuntimeOptions& GetOptions() const { return options_; }

    [[nodiscard]] int GetFps() const { return options_.fps; }
    void SetFps(int fps) { options_.fps = fps > 0 ? fps : 60; }

    /// Adds a module; modules run in the order added.
    template <class T>
    T& AddModule(std::unique_ptr<T> module) {
        T& ref = *module;
        modules_.push_back({typeid(T), std::move(module)});
        return ref;
    }
    template <class T>
    [[nodiscard]] T* GetModule() const {
        for (const auto& m : modules_)
            if (m.type == typeid(T)) return static_cast<T*>(m.module.get());
        return nullptr;
    }

    /// Asks the frame loop to stop (the application's quit); OnApplicationQuit runs at once.
    void Quit();
    [[nodiscard]] bool IsQuitRequested() const { return quitRequested_; }

    /// Objects whose destruction waits for the end of the frame.
    void QueueDestroy(Object& object);
    /// Destroys at once (loading uses it to drop objects that never woke up).
    void DestroyImmediate(Object& object) { DestroyNow(object); }
    /// Replaces the active scene (used by scene loading at the end of a frame).
    void SwapActiveScene(std::unique_ptr<Scene> scene);
    /// Modules' SceneLoaded hooks, after a new scene has been activated.
    void NotifySceneLoaded(Scene& scene);

    // Component bookkeeping, called by GameObject and Component.
    void Enlist(Component& c);
    void Delist(Component& c);
    /// Takes a component off one per-frame phase for good (0 Update, 1 LateUpdate, 2 FixedUpdate).
    void DropPhase(Component& c, int phase);

private:
    friend class Scene;
    struct ModuleEntry {
        std::type_index type;
        std::unique_ptr<RuntimeModule> module;
    };
    enum Phase { kUpdate = 0, kLate = 1, kFixed = 2 };

    void RunPhase(Phase phase);
    void RunStarts();
    void CompactPhase(Phase phase);
    void ProcessDestroyQueue();
    void DestroyNow(Object& object);
    void DestroyTree(GameObject& root);
    void DestroyComponent(Component& c);
    /// Stops a component's routines and delayed calls and runs its OnDisable if it is live.
    void Disable(Component& c);
    /// Marks a component destroyed and runs its OnDestroy (when it ever woke up).
    void Retire(Component& c);
    void DropPhaseEntry(Component& c, int phase);

    RuntimeOptions options_;
    std::unique_ptr<Clock> clock_;
    double lastFrameClock_ = 0;
    double fixedAccumulator_ = 0;
    double fixedTime_ = 0;
    Scheduler scheduler_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<SceneManager> sceneManager_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::vector<ModuleEntry> modules_;

    std::vector<Component*> phases_[3];
    bool phaseDirty_[3] = {false, false, false};
    std::vector<Component*> pendingStart_;
    bool startDirty_ = false;
    std::vector<Ref<Object>> destroyQueue_;
    bool quitRequested_ = false;
};

}  // namespace sky
