#pragma once

namespace sky {

class Scene;

/// A runtime subsystem (store, assets, scenes, physics, navigation, animation, audio, input,
/// drawing ...) hooked into the frame. Each hook runs at its place in the frame order described
/// in World.h; modules run each hook in the order of ModuleOrder.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
    /// Phase 1, after the FixedUpdate of components: one physics step of `dt` seconds.
    virtual void FixedStep(float /*dt*/) {}
    /// Phase 2: read or inject this frame's input.
    virtual void ProcessInput() {}
    /// After routines and delayed calls: agents, crowds and other per-frame simulation.
    virtual void AfterUpdate(float /*dt*/) {}
    /// Phase 6: animation (normalized times, animation events, IK).
    virtual void Animate(float /*dt*/) {}
    /// Phase 8: drawing, window mode only.
    virtual void Render() {}
    /// After a scene has been built and activated (a navmesh bake, for example).
    virtual void SceneLoaded(Scene& /*scene*/) {}
    /// Before a scene's objects are destroyed.
    virtual void SceneUnloading(Scene& /*scene*/) {}
    /// Phase 10, after deferred destruction (a pending scene change).
    virtual void EndOfFrame() {}
};

}  // namespace sky
