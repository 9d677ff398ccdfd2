#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>

#include "engine/render/gl/Gl.h"

namespace sky {

class Camera;
class GlMesh;
class GlProgram;
class RenderQueue;

/// The sun's depth picture of what lies around the camera, for shadows: an orthographic view
/// along the sun fitted round the near part of the camera's view (a sphere, so turning the camera
/// does not change its size) and moved only in whole texels, so shadow edges stay still while the
/// camera moves. Needs a current OpenGL 3.3 context for its whole life.
class ShadowMap {
public:
    /// Texels a side.
    static constexpr int kSize = 1024;
    /// How far in front of the camera shadows are drawn; they fade out over the last fifth.
    static constexpr float kDistance = 70;
    /// How far behind the fitted sphere casters still count (a tower far up-sun of the view).
    static constexpr float kReachBack = 120;

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// False when the depth target or its shader could not be made (already logged).
    [[nodiscard]] bool IsReady() const;
    /// The sun's world-to-clip matrix covering `camera`'s view up to `distance` for a map of
    /// `size` texels, for light travelling along `sunDirection`.
    [[nodiscard]] static glm::mat4 Fit(const Camera& camera, const glm::vec3& sunDirection, float distance,
                                       int size);
    /// Draws the queue's shadow casters into the map as seen through `sunViewProjection`, with
    /// `meshes` (the coarse ones serve); restores the viewport to `viewport`. Returns the draw calls.
    int Draw(const RenderQueue& queue, const std::array<std::unique_ptr<GlMesh>, 5>& meshes,
             const glm::mat4& sunViewProjection, const glm::ivec2& viewport);
    /// Binds the depth picture (compared on sampling, filtered between texels) to a texture unit.
    void Bind(GLuint unit) const;

private:
    std::unique_ptr<GlProgram> depth_;
    GLuint instanceBuffer_ = 0;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    bool complete_ = false;
};

}  // namespace sky
