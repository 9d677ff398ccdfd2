#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Material;
class MeshRenderer;
}  // namespace sky

namespace sky::game {

/// Fades a mesh in or out through its own material's "_Cutoff": towards 0 (shown) or 1 (gone),
/// approaching exponentially, never overshooting. Each call replaces the other; the fade goes
/// on until the other is called.
class Dissolver final : public Component {
public:
    /// Run-time: the renderer on the same object, found at start.
    Ref<MeshRenderer> meshRenderer;
    /// Run-time: that renderer's own material instance, taken at start.
    Ref<Material> mat;
    /// Fading in.
    bool show = false;
    /// Fading out.
    bool hide = false;
    /// Fade-in rate, per second.
    float showSpeed = 0;
    /// Fade-out rate, per second.
    float hideSpeed = 0.5f;

    /// Fades in at `speed`.
    void DissolveShow(float speed);
    /// Fades out at `speed`.
    void DissolveHide(float speed);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace sky::game
