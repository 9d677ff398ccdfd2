/*
 * Draws a view's particles as instanced quads that the vertex shader expands from a vertex number.
 * Draw gathers instances from the emitters that pass the layer and frustum tests, split by blend
 * mode, sorts the alpha-blended ones by distance and uploads both groups into one buffer.
 * DrawRange then draws each group from its part of that buffer. The working lists are members, so
 * their memory is reused from one Draw to the next.
 */
#include "engine/render/ParticleRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleWorld.h"
#include "engine/render/Pixmap.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTexture.h"

namespace sky {
namespace {

// Kept to what GLSL ES 3.00 also has (see GlProgram).
constexpr const char* kVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
uniform float uFogDistance;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    // Four corners of a strip, from the vertex number: no vertex buffer.
    vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, gl_VertexID < 2 ? -1.0 : 1.0);
    vec3 world = aPositionSize.xyz + (uRight * corner.x + uUp * corner.y) * (0.5 * aPositionSize.w);
    vUv = corner * 0.5 + 0.5;
    vColor = aColor;
    float d = length(aPositionSize.xyz - uEye) / uFogDistance;
    vFog = 1.0 - exp(-d * d);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uSprite;
uniform vec3 uFogColor;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    float a = vColor.a * texture(uSprite, vUv).a;
    // Premultiplied: added light carries no alpha and fades out in the fog; laid-over smoke
    // takes the fog's colour like the surfaces behind it.
    vec3 rgb = mix(mix(vColor.rgb, uFogColor, vFog), vColor.rgb * (1.0 - vFog), uAdditive);
    fragColor = vec4(rgb * a, a * (1.0 - uAdditive));
}
)";

// Side of the sprite in texels.
constexpr int kSpriteSize = 64;

/// A white disc whose alpha falls smoothly from the centre to nothing at the rim.
Pixmap SoftDisc() {
    Pixmap disc(kSpriteSize, kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            // Texel centres mapped to -1..1: x = 0 gives about -0.984 and x = 63 gives 0.984, so
            // the disc is symmetric.
            const float u = (static_cast<float>(x) + 0.5f) / kSpriteSize * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / kSpriteSize * 2 - 1;
            // Squared below, so the alpha meets the rim without a visible edge: halfway out it is
            // 0.75 * 0.75 = 0.5625. Corners beyond the rim are held at 0.
            const float fall = std::max(0.f, 1 - (u * u + v * v));
            disc.SetPixel(x, y, Color(1, 1, 1, fall * fall));
        }
    return disc;
}

}  // namespace

ParticleRenderer::ParticleRenderer() {
    program_ = std::make_unique<GlProgram>("particles", kVertex, kFragment);
    sprite_ = std::make_unique<GlTexture>(SoftDisc(), false);
    glGenVertexArrays(1, &array_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 moves the attribute on once per particle, so all four corners share its
        // position and colour. The pointers themselves are set in DrawRange.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    // The context must still be current here, and also just after, when the program and sprite
    // members are destroyed.
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &array_);
}

bool ParticleRenderer::IsReady() const {
    return program_->IsValid();
}

void ParticleRenderer::Draw(const ParticleWorld& world, const Camera& camera, const glm::vec3& fogColor,
                            float fogDistance) {
    drawCalls_ = 0;
    particles_ = 0;
    additive_.clear();
    alpha_.clear();
    const Frustum& frustum = camera.GetFrustum();
    for (const ParticleSystem* emitter : world.GetEmitters()) {
        if (emitter->GetParticleCount() == 0) continue;
        // The mask has one bit per layer: an object on layer 3 is drawn when the bit worth 8 is
        // set.
        if (!(camera.cullingMask & (1 << emitter->GetGameObject().GetLayer()))) continue;
        if (!frustum.Intersects(emitter->GetBounds())) continue;
        // Additive particles need no sorting, since a sum is the same in any order.
        emitter->AppendInstances(emitter->blendMode == ParticleBlend::Additive ? additive_ : alpha_);
    }
    // Leaves before touching any GL state, with both counters at 0.
    if (additive_.empty() && alpha_.empty()) return;

    // Laid-over particles blend onto what lies behind them: farthest first.
    const glm::vec3 eye = camera.GetTransform().GetPosition();
    depth_.resize(alpha_.size());
    order_.resize(alpha_.size());
    for (size_t i = 0; i < alpha_.size(); ++i) {
        const glm::vec3 d = glm::vec3(alpha_[i].positionSize) - eye;
        // The squared distance gives the same order and saves a square root.
        depth_[i] = glm::dot(d, d);
        order_[i] = static_cast<uint32_t>(i);
    }
    // Sorts indices, so whole instances are copied only once, into the upload list.
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return depth_[a] > depth_[b]; });
    upload_.clear();
    for (uint32_t i : order_) upload_.push_back(alpha_[i]);
    // Alpha-blended instances come first and additive ones after; the two DrawRange calls below
    // depend on this layout.
    upload_.insert(upload_.end(), additive_.begin(), additive_.end());

    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Replaces the buffer's whole storage, so it grows and shrinks with the particle count.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(ParticleInstance)),
                 upload_.data(), GL_STREAM_DRAW);
    program_->Use();
    const glm::mat4 view = camera.GetViewMatrix();
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * view;
    // The camera's own axes in the world: the rows of the view's rotation.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    glUniformMatrix4fv(program_->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program_->Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(program_->Uniform("uUp"), 1, glm::value_ptr(up));
    glUniform3fv(program_->Uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(program_->Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
    glUniform1f(program_->Uniform("uFogDistance"), fogDistance);
    glUniform1i(program_->Uniform("uSprite"), 0);
    sprite_->Bind(0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Particles are hidden by the world but must not hide one another, so depth is tested and not
    // written. It has to be switched back on below, or a later depth clear would do nothing.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // One blend function serves both groups because the shader multiplies colour by alpha.
    // Additive output has alpha 0, so the background stays whole and light is added; smoke of
    // alpha 0.25 keeps three quarters of the background.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawRange(0, alpha_.size(), false);
    // Drawn last, so glowing particles are not dimmed by smoke, even smoke in front of them.
    DrawRange(alpha_.size(), additive_.size(), true);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    particles_ = static_cast<int>(upload_.size());
}

// Expects Draw to have bound the vertex array and the buffer and put the program in use: the
// pointers and the uniform below apply to whatever is current.
void ParticleRenderer::DrawRange(size_t first, size_t count, bool additive) {
    if (count == 0) return;
    const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    // In bytes: with 10 alpha-blended particles ahead, the additive range starts 10 instances in.
    const size_t offset = first * sizeof(ParticleInstance);
    // Re-pointed per draw: ES 3.0 has no base-instance draws.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset + sizeof(glm::vec4))));
    glUniform1f(program_->Uniform("uAdditive"), additive ? 1.f : 0.f);
    // Four strip vertices make the two triangles of one quad, repeated for each particle.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    ++drawCalls_;
}

}  // namespace sky
