/*
 * Maps points between world, viewport and screen pixels for a perspective camera, and caches its
 * view volume. Going out, a point passes through the view matrix, the projection matrix and the
 * divide by w, then is scaled by the Screen's size. Coming back no matrix is inverted: the
 * viewport point is spread by the tangent of half the field of view, then turned and moved by the
 * transform. Enabling a camera adds it to the RenderWorld, whose list GetMain searches.
 */
#include "engine/render/Camera.h"

#include <glm/common.hpp>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"

namespace sky {

std::optional<Rect> Camera::GetScreenRect(const GameObject& object) const {
    // Inverted limits, so the first corner in front of the camera replaces both.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    object.ForEachComponentInChildren<Renderer>([&](const Renderer& renderer) {
        if (!renderer.IsEnabled()) return;
        const Bounds b = renderer.GetBounds();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the corner number pick the signs: corner 5 (binary 101) is +x, -y,
            // +z.
            const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const glm::vec3 p = WorldToScreenPoint(b.center + sign * b.extents);
            // Behind the camera the divide by w would mirror the point to the opposite side of the
            // screen and spoil the rectangle.
            if (p.z <= 0) continue;
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
            any = true;
        }
    });
    if (!any) return std::nullopt;
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Camera* Camera::GetMain() {
    const RenderWorld* world = RenderWorld::TryGet();
    if (!world) return nullptr;
    for (Camera* camera : world->GetCameras())
        if (camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

float Camera::GetAspect() const {
    return static_cast<float>(Screen::GetWidth()) / static_cast<float>(Screen::GetHeight());
}

glm::mat4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so a scaled object does not stretch the view.
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::GetProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), GetAspect(), nearClipPlane, farClipPlane);
}

const Frustum& Camera::GetFrustum() const {
    const glm::mat4& world = GetTransform().GetLocalToWorldMatrix();
    const glm::vec4 lens(fieldOfView, GetAspect(), nearClipPlane, farClipPlane);
    // Compared exactly, so any change rebuilds. The stored lens starts as zeros, which no usable
    // lens equals, so the first call builds too. The result is a reference to the cache: a later
    // call after a move overwrites what the caller holds.
    if (world != frustumWorld_ || lens != frustumLens_) {
        frustumWorld_ = world;
        frustumLens_ = lens;
        frustum_ = Frustum::FromViewProjection(GetProjectionMatrix() * GetViewMatrix());
    }
    return frustum_;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = GetViewMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = GetProjectionMatrix() * view;
    // With this projection w equals the view depth, so it is 0 for a point in the camera's own
    // plane; the middle of the view stands in for a division by zero.
    if (clip.w == 0) return {0.5f, 0.5f, view.z};
    // The divide gives -1..1 across the view, moved here to 0..1; z stays the distance in world
    // units, not the clip depth, so ViewportToWorldPoint can take it back.
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::GetWidth()), v.y * static_cast<float>(Screen::GetHeight()), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Half the view's height at distance z is tanHalf * z: at 60 degrees and z = 10, viewport y =
    // 1 lands about 5.77 above the axis.
    const glm::vec3 local((viewport.x * 2 - 1) * tanHalf * GetAspect() * viewport.z,
                          (viewport.y * 2 - 1) * tanHalf * viewport.z, viewport.z);
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(Screen::GetWidth()),
                                 screen.y / static_cast<float>(Screen::GetHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local((viewport.x * 2 - 1) * tanHalf * GetAspect(), (viewport.y * 2 - 1) * tanHalf, 1);
    const Transform& t = GetTransform();
    // The local direction has z = 1, so the near plane lies nearClipPlane of it away.
    return {t.GetPosition() + t.GetRotation() * (local * nearClipPlane),
            glm::normalize(t.GetRotation() * local)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay({screen.x / static_cast<float>(Screen::GetWidth()),
                               screen.y / static_cast<float>(Screen::GetHeight()), 0});
}

void Camera::OnEnable() {
    RenderWorld::Get().Add(*this);
}

void Camera::OnDisable() {
    // The RenderWorld may already be gone when a camera is disabled; then there is no list to
    // leave.
    if (RenderWorld* world = RenderWorld::TryGet()) world->Remove(*this);
}

SKY_REGISTER(Camera, sky::Component) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor)
        .ReadOnly("aspect", &Camera::GetAspect);
}

}  // namespace sky
