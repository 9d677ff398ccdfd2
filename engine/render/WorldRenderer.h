#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <vector>

#include "engine/foundation/Color.h"
#include "engine/render/LineRibbon.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlTextureCache.h"

namespace sky {

class Camera;
class GlMesh;
class GlProgram;
class ParticleRenderer;
class RenderWorld;
class ShadowMap;
class Texture;

/// Draws the 3D world into the current OpenGL framebuffer: the sun's shadow map (one instanced
/// draw per mesh), every batch of the camera's RenderQueue (one instanced draw call each, lit by
/// the first directional light with its shadows and a sky-and-ground ambient, with distance fog
/// that fades into the horizon), a sky gradient wherever they leave the view open, the
/// particles and the polylines as camera-facing ribbons.
/// Needs a current OpenGL 3.3 context for its whole life.
class WorldRenderer {
public:
    /// How far the world fades into the horizon: at this distance it is about two thirds fog.
    static constexpr float kFogDistance = 170;

    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    /// False when a shader failed to build (already logged).
    [[nodiscard]] bool IsReady() const;
    /// Clears the framebuffer of `size` pixels and draws what `camera` sees; with no camera only
    /// the clear colour.
    void Draw(const RenderWorld* world, const Camera* camera, glm::ivec2 size);
    /// Draw calls and triangles of the last Draw.
    [[nodiscard]] int GetDrawCalls() const { return drawCalls_; }
    [[nodiscard]] int GetTriangles() const { return triangles_; }

private:
    struct Sun {
        glm::vec3 direction{0, -1, 0};
        glm::vec3 color{0};
    };
    [[nodiscard]] static Sun FindSun(const RenderWorld& world);
    void DrawSky(const Camera& camera, const Sun& sun);
    /// The opaque batches (which also upload the frame's instances), or the see-through ones.
    void DrawBatches(const Camera& camera, const Sun& sun, bool transparent);
    /// Everything but the batch's own settings, for a surface program; leaves it in use.
    void SetSurfaceUniforms(const GlProgram& program, const Camera& camera, const Sun& sun) const;
    void DrawLines(const Camera& camera);
    /// The GPU copy of a texture asset; white for none.
    const GlTexture& TextureFor(const Texture* texture);

    std::unique_ptr<GlProgram> surface_;
    /// The same surfaces with the alpha cut-off, for the batches that have one.
    std::unique_ptr<GlProgram> cutOut_;
    std::unique_ptr<GlProgram> sky_;
    std::unique_ptr<GlProgram> lines_;
    std::unique_ptr<ShadowMap> shadows_;
    glm::mat4 sunViewProjection_{1};
    std::unique_ptr<ParticleRenderer> particles_;
    GLuint instanceBuffer_ = 0;
    GLuint lineArray_ = 0;
    GLuint lineBuffer_ = 0;
    GLuint emptyArray_ = 0;
    std::array<std::unique_ptr<GlMesh>, 5> meshes_;
    /// The coarse meshes, for the shadow map (a shadow shows no facets) and small far batches.
    std::array<std::unique_ptr<GlMesh>, 5> coarseMeshes_;
    std::unique_ptr<GlTexture> white_;
    GlTextureCache textures_;
    RenderQueue queue_;
    std::vector<LineVertex> lineVertices_;
    Color zenith_;
    Color horizon_;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

}  // namespace sky
