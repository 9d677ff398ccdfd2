#pragma once
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/Gl.h"

namespace sky {

class Camera;
class GlProgram;
class GlTexture;
class ParticleWorld;

/// Draws the particle world's emitters that a camera sees as camera-facing quads of one soft
/// round sprite (made here, no image file): every additive particle in one instanced draw and
/// every alpha-blended one, farthest first, in another. Depth-tested against the world, never
/// written. Needs a current OpenGL 3.3 (or ES 3.0) context for its whole life.
class ParticleRenderer {
public:
    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    /// False when its shader failed to build (already logged).
    [[nodiscard]] bool IsReady() const;
    /// Draws what `camera` sees of `world`, fading into `fogColor` as the world does.
    void Draw(const ParticleWorld& world, const Camera& camera, const glm::vec3& fogColor, float fogDistance);
    /// Draw calls and particles of the last Draw.
    [[nodiscard]] int GetDrawCalls() const { return drawCalls_; }
    [[nodiscard]] int GetParticleCount() const { return particles_; }

private:
    void DrawRange(size_t first, size_t count, bool additive);

    std::unique_ptr<GlProgram> program_;
    std::unique_ptr<GlTexture> sprite_;
    GLuint array_ = 0;
    GLuint buffer_ = 0;
    std::vector<ParticleInstance> additive_;
    std::vector<ParticleInstance> alpha_;
    std::vector<float> depth_;
    std::vector<uint32_t> order_;
    std::vector<ParticleInstance> upload_;
    int drawCalls_ = 0;
    int particles_ = 0;
};

}  // namespace sky
