#pragma once
#include <vector>

#include "engine/core/ModuleCatalog.h"

namespace sky {

class Renderer;
class Camera;
class Light;

/// What the world holds to be drawn: every enabled renderer, camera and light, kept up to date by
/// their OnEnable and OnDisable. The window draws from it; queries such as Camera::GetMain and
/// Renderer::IsVisible read it.
class RenderWorld final : public RuntimeModule {
public:
    /// The running module (made by the runtime at start-up).
    [[nodiscard]] static RenderWorld& Get() { return *ModuleSlot<RenderWorld>::instance; }
    /// The running module; nullptr without a runtime.
    [[nodiscard]] static RenderWorld* TryGet() { return ModuleSlot<RenderWorld>::instance; }

    /// Shows the navigation crowd where the main camera is, for its avoidance by distance.
    RenderWorld();
    ~RenderWorld() override;
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    /// Enabled renderers, in no particular order.
    [[nodiscard]] const std::vector<Renderer*>& GetRenderers() const { return renderers_; }
    /// Enabled cameras, in the order they were enabled.
    [[nodiscard]] const std::vector<Camera*>& GetCameras() const { return cameras_; }
    [[nodiscard]] const std::vector<Light*>& GetLights() const { return lights_; }

    // Called by the components themselves.
    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Light& light);
    void Remove(Light& light);

private:
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
};

}  // namespace sky
