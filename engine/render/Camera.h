#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <optional>

#include "engine/core/Component.h"
#include "engine/foundation/Color.h"
#include "engine/foundation/Frustum.h"
#include "engine/foundation/Ray.h"
#include "engine/foundation/Rect.h"

namespace sky {

/// A perspective view of the world along the object's +Z, +Y up. Viewport points run 0..1 from
/// the bottom left; screen points are pixels of the Screen; the z of both is the distance in
/// front of the camera in world units.
class Camera : public Component {
public:
    /// First active, enabled camera tagged "MainCamera", in the order cameras were enabled; or nullptr.
    [[nodiscard]] static Camera* GetMain();

    /// Width over height of the screen.
    [[nodiscard]] float GetAspect() const;
    /// World to camera space (camera space is +Z forward, like the world).
    [[nodiscard]] glm::mat4 GetViewMatrix() const;
    /// Camera space to clip space, depth -1..1 between the near and far planes.
    [[nodiscard]] glm::mat4 GetProjectionMatrix() const;
    /// The view volume; kept until the camera moves or its lens or the screen changes.
    [[nodiscard]] const Frustum& GetFrustum() const;

    [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// Ray from the near plane through a viewport point (z ignored), direction of unit length.
    [[nodiscard]] Ray ViewportPointToRay(const glm::vec3& viewport) const;
    /// Ray through a screen point in pixels (z ignored).
    [[nodiscard]] Ray ScreenPointToRay(const glm::vec3& screen) const;
    /// The screen rectangle (pixels) around what the active, enabled renderers on an object and
    /// its children draw, from the corners of their bounds in front of the camera; nothing when
    /// no corner is.
    [[nodiscard]] std::optional<Rect> GetScreenRect(const GameObject& object) const;

    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Drawing order among cameras: higher draws later, on top.
    float depth = 0;
    /// Layers this camera draws (bit per layer).
    int cullingMask = -1;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What the cached frustum was made from: many visibility queries a frame share it.
    mutable glm::mat4 frustumWorld_{0};
    mutable glm::vec4 frustumLens_{0};
    mutable Frustum frustum_;
};

}  // namespace sky
