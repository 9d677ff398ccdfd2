#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace sky {
class Renderer;
}

namespace sky::cameras {

/// Keeps the target in sight through what the camera does not dodge: every frame a ray from this
/// object (the camera) to the target's look point finds the solid colliders of `layers` in
/// between; the renderers of what they belong to (the body's object and its children) fade to
/// `fadedAlpha` over `fadeTime` and fade back once the line is clear. The target's own colliders
/// never count.
class OcclusionFader final : public Component {
public:
    /// Configured: what must stay in sight.
    Ref<Transform> target;
    /// Configured: height of the look point above the target's pivot.
    float targetHeight = 1.6f;
    /// Configured: layers of things that are faded when in the way.
    int layers = Physics::kDefaultRaycastLayers;
    /// Configured: opacity of something in the way, 0..1.
    float fadedAlpha = 0.3f;
    /// Configured: seconds a fade (either way) takes; 0 switches at once.
    float fadeTime = 0.15f;

    /// True while the renderer is faded or fading (in either direction).
    [[nodiscard]] bool IsFading(const Renderer& renderer) const;
    /// The opacity given to the renderer now (1 when it is not faded).
    [[nodiscard]] float GetAlpha(const Renderer& renderer) const;

protected:
    /// Checks the configured values.
    void Awake() override;
    /// Finds what is in the way and moves every fade a step.
    void LateUpdate() override;
    /// Gives everything faded its own opacity back.
    void OnDisable() override;

private:
    struct Fade {
        Ref<Renderer> renderer;
        float alpha = 1;     // opacity now
        float original = 1;  // opacity before the fade
        bool blocking = false;
    };
    void MarkBlocking(Transform& root);
    static void Apply(Fade& fade);

    std::vector<Fade> fades_;
    std::vector<RaycastHit> hits_;
};

}  // namespace sky::cameras
