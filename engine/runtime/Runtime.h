#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/ModuleCatalog.h"
#include "engine/core/World.h"

namespace sky {

class Assets;
class JobPool;
class SceneManager;
class Store;

/// The world's options (seed, fps, clock) and where content and the store live.
struct RuntimeOptions : WorldOptions {
    /// Folder of scenes, templates and data assets; empty for the built-in content folder.
    std::filesystem::path contentDir;
    /// Folder of the persistent store; empty for the default data folder.
    std::filesystem::path dataDir;
    /// The game runs as on a phone: the touch screen is the only input (SystemInfo::IsHandheld).
    bool handheld = false;
};

/// The running game: assembles the object world, the job pool and every module linked into the
/// program, made at start-up in ModuleOrder and destroyed in reverse once the scenes are gone.
/// One at a time. Engine code reaches modules through their own `X::Get()` and the world through
/// `World::Get()`; the program, kits and game may use the accessors here.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The running instance; only valid while one exists.
    [[nodiscard]] static Runtime& Get();
    [[nodiscard]] static Runtime* TryGet();

    /// Runs one frame (see World.h for its order).
    void Frame() { world_->Frame(); }
    /// Runs frames until `seconds` of scaled game time have passed.
    void RunGameSeconds(double seconds) { world_->RunGameSeconds(seconds); }
    /// Runs frames until `seconds` of real (clock) time have passed.
    void RunRealSeconds(double seconds) { world_->RunRealSeconds(seconds); }
    void RunFrames(int64_t frames) { world_->RunFrames(frames); }

    [[nodiscard]] World& GetWorld() { return *world_; }
    [[nodiscard]] Scene& GetActiveScene() const { return world_->GetActiveScene(); }
    [[nodiscard]] Scene& GetPersistentScene() const { return world_->GetPersistentScene(); }
    [[nodiscard]] Scheduler& GetScheduler() { return world_->GetScheduler(); }
    [[nodiscard]] SceneManager& GetSceneManager() { return *ModuleSlot<SceneManager>::instance; }
    [[nodiscard]] Assets& GetAssets() { return *ModuleSlot<Assets>::instance; }
    [[nodiscard]] Store& GetStore() { return *ModuleSlot<Store>::instance; }
    [[nodiscard]] JobPool& GetJobs() { return *jobs_; }

    [[nodiscard]] int GetFps() const { return world_->GetFps(); }
    void SetFps(int fps) { world_->SetFps(fps); }

    /// Adds a module that only some runs have (drawing, made by the window) at its place.
    template <class T>
    T& AddModule(ModuleOrder order, std::unique_ptr<T> module) {
        T& ref = *module;
        ModuleSlot<T>::instance = &ref;
        Insert({order, std::move(module), [] { ModuleSlot<T>::instance = nullptr; }});
        return ref;
    }

    /// Asks the frame loop to stop (the application's quit); OnApplicationQuit runs at once.
    void Quit() { world_->Quit(); }
    [[nodiscard]] bool IsQuitRequested() const { return world_->IsQuitRequested(); }
    /// Objects whose destruction waits for the end of the frame.
    void QueueDestroy(Object& object) { world_->QueueDestroy(object); }
    /// Destroys at once.
    void DestroyImmediate(Object& object) { world_->DestroyImmediate(object); }

private:
    struct Module {
        ModuleOrder order;
        std::unique_ptr<RuntimeModule> module;
        void (*clear)();
    };
    void Insert(Module module);

    std::unique_ptr<JobPool> jobs_;
    std::unique_ptr<World> world_;
    std::vector<Module> modules_;
};

}  // namespace sky
