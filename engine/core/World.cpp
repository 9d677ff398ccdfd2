/*
 * Runs the object world one frame at a time and keeps the lists that decide which component is
 * called when. A component enters through Enlist, waits in pendingStart_ until RunStarts calls its
 * Start, then joins the phase lists that RunPhase walks. Leaving a list only nulls its slot, so a
 * callback can remove components during a walk; the holes are closed afterwards. Destruction is
 * deferred too: QueueDestroy collects references, and ProcessDestroyQueue tears the objects down
 * late in Frame.
 */
#include "engine/core/World.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"

namespace sky {
namespace {
World* gCurrent = nullptr;
// Summed frame lengths can land a rounding error below a whole step; the slack lets that step run
// in this frame instead of the next.
constexpr double kFixedSlack = 1e-9;
}  // namespace

World::World(WorldOptions options) : options_(std::move(options)) {
    assert(!gCurrent && "one world at a time");
    gCurrent = this;
    // Frame divides by fps, so zero or less becomes 60.
    if (options_.fps <= 0) options_.fps = 60;
    Time::Reset();
    Random::Seed(options_.seed);
    if (options_.wallClock)
        clock_ = std::make_unique<WallClock>();
    else
        clock_ = std::make_unique<VirtualClock>();
    for (auto& p : phases_) p.reserve(1024);
    pendingStart_.reserve(1024);
    destroyQueue_.reserve(256);
    activeScene_ = std::make_unique<Scene>("Untitled", -1);
    persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

World::~World() {
    // Runs while gCurrent is still set, so teardown handlers can call World::Get().
    ClearScenes();
    gCurrent = nullptr;
}

void World::ClearScenes() {
    // Components may reach modules while they are torn down: the modules outlive the scenes.
    for (RuntimeModule* m : modules_) m->SceneUnloading(*activeScene_);
    activeScene_->Clear();
    persistentScene_->Clear();
    ProcessDestroyQueue();
}

World& World::Get() {
    assert(gCurrent && "no world is running");
    return *gCurrent;
}

// Null when no world exists, where Get would assert.
World* World::TryGet() { return gCurrent; }

void World::Frame() {
    const double frameLength = options_.wallClock ? 1.0 / std::max(1, Time::TargetFrameRate()) : 1.0 / options_.fps;
    clock_->AdvanceFrame(frameLength);
    const double now = clock_->Now();
    // Takes the measured difference between clock readings, which on a wall clock need not equal
    // frameLength.
    Time::BeginFrame(now - lastFrameClock_, now);
    lastFrameClock_ = now;

    // 1. Physics steps on scaled time.
    fixedAccumulator_ += Time::DeltaTime();
    // Runs zero, one or several steps and carries the rest over. With 0.02 s steps and scaled
    // frames of 1/60 s, the first frame runs none (0.0167), the second runs one and leaves 0.0133,
    // and by the sixth frame five steps have run with about nothing left.
    while (fixedAccumulator_ + kFixedSlack >= Time::FixedDeltaTime()) {
        fixedAccumulator_ -= Time::FixedDeltaTime();
        fixedTime_ += Time::FixedDeltaTime();
        Time::BeginFixedStep(fixedTime_);
        RunPhase(kFixed);
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(Time::FixedDeltaTime());
        Time::EndFixedStep();
    }
    // 2. Input.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->ProcessInput();
    // 3-5. Start, Update, routines and delayed calls, per-frame simulation.
    RunStarts();
    RunPhase(kUpdate);
    scheduler_.RunUpdatePhase();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterUpdate(Time::DeltaTime());
    // 6-8. Animation, LateUpdate, drawing.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->Animate(Time::DeltaTime());
    RunPhase(kLate);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->Render();
    // 9-10. End of frame, destruction, scene change.
    scheduler_.RunEndOfFramePhase();
    ProcessDestroyQueue();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->EndOfFrame();
}

// Runs whole frames, so it may end slightly past the target. The 1e-6 tolerance avoids an extra
// frame when rounding leaves the time just short: one second in 1/60 s frames takes 60.
void World::RunGameSeconds(double seconds) {
    const double end = Time::GameTime() + seconds;
    while (Time::GameTime() + 1e-6 < end && !quitRequested_) Frame();
}

void World::RunRealSeconds(double seconds) {
    const double end = Time::RealTime() + seconds;
    while (Time::RealTime() + 1e-6 < end && !quitRequested_) Frame();
}

// The quit flag is checked between frames; a frame that calls Quit still finishes.
void World::RunFrames(int64_t frames) {
    for (int64_t i = 0; i < frames && !quitRequested_; ++i) Frame();
}

void World::Quit() {
    if (quitRequested_) return;
    // Set before the handlers run, so a Quit called from OnApplicationQuit returns at once.
    quitRequested_ = true;
    for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
        GameObject::VisitLoaded(true, [&](GameObject& go) {
            if (go.GetScene() != scene) return true;
            for (size_t i = 0; i < go.components_.size(); ++i) go.components_[i]->OnApplicationQuit();
            return true;
        });
    }
}

// Repeated calls add nothing: an index of 0 or more means the component is already in that list.
// Each set bit in skipPhases_ leaves out one phase; 5 (bits 0 and 2) leaves only LateUpdate.
void World::Enlist(Component& c) {
    if (!c.started_) {
        if (c.startIndex_ < 0) {
            c.startIndex_ = static_cast<int32_t>(pendingStart_.size());
            pendingStart_.push_back(&c);
        }
        return;
    }
    for (int p = 0; p < 3; ++p) {
        if ((c.skipPhases_ & (1 << p)) || c.phaseIndex_[p] >= 0) continue;
        c.phaseIndex_[p] = static_cast<int32_t>(phases_[p].size());
        phases_[p].push_back(&c);
    }
}

// Slots are nulled, not erased: erasing would shift the entries behind them, making their stored
// indices wrong and upsetting a walk in progress.
void World::Delist(Component& c) {
    if (c.startIndex_ >= 0) {
        pendingStart_[static_cast<size_t>(c.startIndex_)] = nullptr;
        c.startIndex_ = -1;
        startDirty_ = true;
    }
    for (int p = 0; p < 3; ++p) DropPhaseEntry(c, p);
}

void World::DropPhaseEntry(Component& c, int p) {
    if (c.phaseIndex_[p] < 0) return;
    phases_[p][static_cast<size_t>(c.phaseIndex_[p])] = nullptr;
    c.phaseIndex_[p] = -1;
    phaseDirty_[p] = true;
}

void World::DropPhase(Component& c, int phase) {
    // The bit stops Enlist from adding the component to this phase again when it is next enabled.
    c.skipPhases_ |= static_cast<uint8_t>(1 << phase);
    DropPhaseEntry(c, phase);
}

void World::RunStarts() {
    // Components enabled while Starts run wait for the next frame.
    const size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // The slot and index are cleared and started_ is set before Start runs, so a Start that
        // disables its own component finds no pending entry to drop, and one that enables it again
        // goes to the phase lists.
        pendingStart_[i] = nullptr;
        c->startIndex_ = -1;
        c->started_ = true;
        c->Start();
        if (c->live_) Enlist(*c);
    }
    // Entries queued during the loop move down by n, so their indices are rewritten: with n = 3,
    // index 4 becomes 1.
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < pendingStart_.size(); ++i)
        if (pendingStart_[i]) pendingStart_[i]->startIndex_ = static_cast<int32_t>(i);
    startDirty_ = false;
}

void World::RunPhase(Phase phase) {
    std::vector<Component*>& list = phases_[phase];
    // Components enlisted during the walk land past n and wait for the phase's next run. Indexing
    // stays valid if push_back reallocates the list.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (phase) {
            case kUpdate: c->Update(); break;
            case kLate: c->LateUpdate(); break;
            case kFixed: c->FixedUpdate(); break;
        }
    }
    if (phaseDirty_[phase]) CompactPhase(phase);
}

// Closes the holes, keeps the call order and renumbers the entries: first, null, second becomes
// first, second, and the second's index drops from 2 to 1. It must not run during a walk of the
// same list.
void World::CompactPhase(Phase phase) {
    std::vector<Component*>& list = phases_[phase];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        c->phaseIndex_[phase] = static_cast<int32_t>(out);
        list[out++] = c;
    }
    list.resize(out);
    phaseDirty_[phase] = false;
}

void World::QueueDestroy(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroying_) return;
        go->destroying_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("{}: a transform cannot be destroyed on its own; destroy its object", c->GetName());
            return;
        }
        if (c->destroying_) return;
        c->destroying_ = true;
    } else {
        Log::Error("Destroy: only scene objects and components can be destroyed");
        return;
    }
    // A Ref gives null once its object is gone, as when a child is queued along with a parent that
    // is destroyed first.
    destroyQueue_.push_back(Ref<Object>(object));
}

void World::ProcessDestroyQueue() {
    // OnDestroy may destroy more: keep going until the queue is empty.
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
        if (Object* o = destroyQueue_[i].Get()) DestroyNow(*o);
    destroyQueue_.clear();
}

void World::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object))
        DestroyTree(*go);
    else if (auto* c = dynamic_cast<Component*>(&object))
        DestroyComponent(*c);
}

namespace {
// Lists a parent before its children.
void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    Transform& t = go.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i) CollectTree(t.GetChild(i).GetGameObject(), out);
}
}  // namespace

void World::Disable(Component& c) {
    scheduler_.StopAll(c);
    scheduler_.CancelAllInvokes(c);
    if (c.live_) {
        // Cleared before OnDisable, so a nested Disable cannot run the handler twice.
        c.live_ = false;
        Delist(c);
        c.OnDisable();
    }
}

// Expects Disable to have run first. A component that never woke gets no OnDestroy, and the last
// StopAll ends routines OnDestroy started.
void World::Retire(Component& c) {
    c.destroying_ = true;
    // OnDisable may have started routines or delayed calls; they die with the component.
    scheduler_.StopAll(c);
    scheduler_.CancelAllInvokes(c);
    Delist(c);
    if (c.awoken_) c.OnDestroy();
    scheduler_.StopAll(c);
}

void World::DestroyTree(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Handlers can destroy members of the tree, so each pass asks the refs again instead of
    // keeping raw pointers.
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    // Everything is disabled before anything is destroyed, as when a tree is deactivated.
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // Makes QueueDestroy ignore this object if a handler asks for its destruction again.
        go->destroying_ = true;
        for (size_t i = 0; i < go->components_.size(); ++i) Disable(*go->components_[i]);
        go->activeInHierarchy_ = false;
    }
    for (auto& ref : refs)
        if (GameObject* go = ref.Get())
            for (size_t i = 0; i < go->components_.size(); ++i) Retire(*go->components_[i]);
    root.GetTransform().Detach();
    for (auto& ref : refs)
        if (GameObject* go = ref.Get()) go->scene_->Release(*go).reset();
}

void World::DestroyComponent(Component& c) {
    GameObject& go = c.GetGameObject();
    Disable(c);
    Retire(c);
    auto& list = go.components_;
    // Looked up after the handlers, which may have changed the list. The erase frees the
    // component, so c must not be used after it.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void World::SwapActiveScene(std::unique_ptr<Scene> scene) {
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->SceneUnloading(*activeScene_);
    activeScene_->Clear();
    // Must finish before the old scene is replaced below, because DestroyTree releases objects
    // through their scene pointer.
    ProcessDestroyQueue();
    activeScene_ = std::move(scene);
}

void World::NotifySceneLoaded(Scene& scene) {
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->SceneLoaded(scene);
}

}  // namespace sky
