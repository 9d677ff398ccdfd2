#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace sky {

class Component;
class GameObject;
class Scene;

struct WorldOptions {
    uint64_t seed = 0;
    /// Frames per second of the virtual clock (the real length of one frame is 1 / fps).
    int fps = 60;
    /// Wall clock (window) instead of the virtual clock.
    bool wallClock = false;
};

/// The object world: scenes, time, components' per-frame phases, deferred destruction and the
/// frame loop over the modules the runtime hands it, in the runtime's module order. One at a
/// time; engine code reaches it through `World::Get()` and the static facades (Time,
/// GameObject::Find ...).
///
/// One frame, in order:
///  1. physics steps (fixed 0.02 s of scaled time, accumulated): FixedUpdate, then the modules'
///     step and its contact callbacks
///  2. input
///  3. Start of components enabled since the last frame
///  4. Update
///  5. routines and delayed calls whose waits are over; then per-frame simulation (agents)
///  6. animation
///  7. LateUpdate
///  8. drawing (window mode only)
///  9. end-of-frame waits
/// 10. deferred destruction, then the modules' end of frame (a pending scene change)
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The running instance; only valid while one exists.
    [[nodiscard]] static World& Get();
    [[nodiscard]] static World* TryGet();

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

    [[nodiscard]] int GetFps() const { return options_.fps; }
    void SetFps(int fps) { options_.fps = fps > 0 ? fps : 60; }

    /// The modules whose hooks run each frame, in the runtime's order (the runtime owns them).
    void SetModules(std::vector<RuntimeModule*> modules) { modules_ = std::move(modules); }
    /// Clears both scenes and destroys their objects (the runtime's shutdown, before its modules go).
    void ClearScenes();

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

    WorldOptions options_;
    std::unique_ptr<Clock> clock_;
    double lastFrameClock_ = 0;
    double fixedAccumulator_ = 0;
    double fixedTime_ = 0;
    Scheduler scheduler_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::vector<RuntimeModule*> modules_;

    std::vector<Component*> phases_[3];
    bool phaseDirty_[3] = {false, false, false};
    std::vector<Component*> pendingStart_;
    bool startDirty_ = false;
    std::vector<Ref<Object>> destroyQueue_;
    bool quitRequested_ = false;
};

}  // namespace sky
