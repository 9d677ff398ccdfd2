/*
 * Draws one frame of the 3D world in a fixed order, built around a queue that turns world and
 * camera into batches and lines. Draw stores the sky colours, picks the sun, fits its shadow view
 * and builds the queue, and only then runs the passes: shadow map, opaque batches, sky,
 * see-through batches, particles, lines. The passes share zenith_, horizon_, sunViewProjection_
 * and queue_, so these must be filled first. The opaque pass also uploads the instances that the
 * see-through pass reads. GLSL sources are kept as pieces that Fragment joins, so surfaces and
 * lines fade into the same fog.
 */
#include "engine/render/WorldRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleWorld.h"
#include "engine/render/Pixmap.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTexture.h"

namespace sky {
namespace {

// Shaders keep to what GLSL ES 3.00 also has (see GlProgram).
constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvTransform;
layout(location = 9) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform mat4 uSunViewProjection;
uniform float uShadowNormalOffset;
uniform float uWorldMapped;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec3 vWorld;
out vec2 vUv;
// The colour lit by the sky (rgb) and its alpha; the colour lit by the full sun (rgb) and the
// cut-off. Light is worked out per corner: exact on flat faces, smooth enough on round meshes, and
// the pixels, shaded on the CPU by a software renderer, only weigh it by the texture and shadow.
out vec4 vAmbient;
out vec4 vSun;
out vec3 vEmission;
out vec3 vShadow;
// World-mapped textures take the two world axes along each face, so storeys and bays keep their
// size on a building of any size.
vec2 SurfaceUv(vec3 world, vec3 normal) {
    vec3 n = abs(normal);
    vec2 planar = n.y > 0.5 ? world.xz : (n.x > n.z ? world.zy : world.xy);
    return mix(aUv, planar, uWorldMapped);
}
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Scaled boxes and capsules keep their normals at right angles to the surface: for a turn
    // times a scale the inverse transpose is the matrix over each axis's squared scale, far
    // cheaper per vertex than an inverse.
    mat3 axes = mat3(model);
    vec3 scale2 = vec3(dot(axes[0], axes[0]), dot(axes[1], axes[1]), dot(axes[2], axes[2]));
    vec3 normal = normalize(axes * (aNormal / max(scale2, vec3(1e-12))));
    vUv = SurfaceUv(world.xyz, normal) * aUvTransform.xy + aUvTransform.zw;
    vec3 sky = mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5);
    vAmbient = vec4(aColor.rgb * sky, aColor.a);
    vSun = vec4(aColor.rgb * uLightColor * max(dot(normal, -uLightDirection), 0.0), aEmission.a);
    vEmission = aEmission.rgb;
    // Looked up a little off the surface, so a lit face never shadows itself.
    vec4 sun = uSunViewProjection * vec4(world.xyz + normal * uShadowNormalOffset, 1.0);
    vShadow = sun.xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

// Declares uEye as well, which the surface shader's main reads for its shadow distance, so that
// body cannot be built without this piece. At uFogDistance from the eye x is 1, p is 1.5 and the
// mix is 1.5 / 2.5 = 0.6 fog; at half that distance x is 0.25 and the mix about 0.22.
constexpr const char* kFog = R"(
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDistance;
// About 1 - exp(-x) for x = (distance / uFogDistance)^2, without the exponential (costly where
// fragments are shaded on the CPU): a ratio of polynomials within 0.03 of it.
vec3 Fog(vec3 color, vec3 world) {
    vec3 d = (world - uEye) / uFogDistance;
    float x = dot(d, d);
    float p = x * (1.0 + 0.5 * x);
    return mix(color, uFogColor, p / (1.0 + p));
}
)";

// p holds map coordinates in 0..1 with the depth to compare in z. The vertex shader makes them
// without dividing by w, so uSunViewProjection has to be a parallel projection, whose w stays 1.
constexpr const char* kShadow = R"(
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowFade;
// 1 in full sun, 0 in shadow. The map is compared and filtered in one lookup: four texels
// weighed by where the point falls between them, so edges blend over a texel instead of stepping.
// Faded out towards the shadowed distance, inside which every point lies within the map. No
// branches: a CPU rasteriser shades blocks of pixels at once and would pay for both sides.
float Shadow(vec3 p, float distanceToEye) {
    return mix(texture(uShadowMap, p), 1.0, clamp(distanceToEye * uShadowFade.x + uShadowFade.y, 0.0, 1.0));
}
)";

// Sunlight alone is weighed by the shadow; ambient light still reaches shadowed pixels. Emission
// is added after the texture and light are multiplied, so neither darkens it, but fog covers it
// like the rest. A cut-off of 0 in vSun.a turns the discard test off.
constexpr const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vAmbient;
in vec4 vSun;
in vec3 vEmission;
in vec3 vShadow;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 picture = texture(uTexture, vUv);
    float alpha = vAmbient.a * picture.a;
#ifdef CUT_OUT
    // Alpha cut-off (dissolving surfaces): at or below it the surface is not there. Only this
    // variant may discard: a shader that can discard gets its depth test after shading on a
    // software renderer, so hidden surfaces would be shaded too.
    if (vSun.a > 0.0 && alpha <= vSun.a) discard;
#endif
    vec3 light = vAmbient.rgb + vSun.rgb * Shadow(vShadow, length(vWorld - uEye));
    fragColor = vec4(Fog(picture.rgb * light + vEmission, vWorld), alpha);
}
)";

// Needs no vertex data: gl_VertexID 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), a
// triangle that contains the whole -1..1 screen square. With z equal to w its depth is exactly 1.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    // One triangle over the whole screen, on the far plane: drawn last, only where nothing else is.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // Points of the far plane are linear in screen position, so the view direction interpolates.
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root makes the sky leave the horizon colour quickly: at dir.y = 0.25 it is already
// halfway to the zenith. Below the horizon the ground colour is reached in full at dir.y = -1/6.
// The disc is s to the power 256 + 64 + 64 = 384, the wide glow s to the power 12; a black sun
// adds neither.
constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDirection);
    vec3 sky = dir.y > 0.0 ? mix(uHorizon, uZenith, sqrt(dir.y)) : mix(uHorizon, uGround, min(1.0, -dir.y * 6.0));
    // The sun's glow and disc by repeated squaring (cheaper than pow on software renderers).
    float s = max(dot(dir, uToSun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float s64 = s16 * s16 * s16 * s16, s256 = s64 * s64 * s64 * s64;
    sky += uSunColor * (s256 * s64 * s64 * 0.8 + s8 * s4 * 0.12);
    fragColor = vec4(sky, 1.0);
}
)";

// Line vertices arrive in world space, so there is no model matrix, and the position serves the
// fog unchanged.
constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kLineFragment = R"(
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(Fog(vColor.rgb, vWorld), vColor.a);
}
)";

// The helper pieces go in front because GLSL needs a function or uniform declared before its use.
std::string Fragment(const char* body, bool fogged, bool shadowed = false) {
    return std::string(fogged ? kFog : "") + (shadowed ? kShadow : "") + body;
}

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Does not clamp t, and sets alpha to 1 whatever the inputs hold. A channel of 0.2 mixed towards
// white by 0.55 gives 0.2 + 0.8 * 0.55 = 0.64.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Serves twice: tints the sky below the horizon and colours the ambient light that reaches faces
// from below.
const Color kGround{0.27f, 0.26f, 0.25f};
const Color kNoCamera{0.08f, 0.09f, 0.1f};

}  // namespace

// Surface pictures are drawn from patterns: a few hundred pixels a side is plenty.
WorldRenderer::WorldRenderer() : textures_(true, 512) {
    // This program and the cut-out one share their vertex source and uniforms, which lets
    // SetSurfaceUniforms fill either.
    surface_ = std::make_unique<GlProgram>("surface", kSurfaceVertex, Fragment(kSurfaceFragment, true, true));
    // The define must precede the fragment text, since the #ifdef is settled when the shader is
    // compiled.
    cutOut_ = std::make_unique<GlProgram>("cut-out surface", kSurfaceVertex,
                                          "#define CUT_OUT\n" + Fragment(kSurfaceFragment, true, true));
    shadows_ = std::make_unique<ShadowMap>();
    sky_ = std::make_unique<GlProgram>("sky", kSkyVertex, Fragment(kSkyFragment, false));
    lines_ = std::make_unique<GlProgram>("lines", kLineVertex, Fragment(kLineFragment, true));
    particles_ = std::make_unique<ParticleRenderer>();
    // Made before the meshes because each of them keeps this buffer's name for its instance data.
    glGenBuffers(1, &instanceBuffer_);
    // The loop index doubles as the PrimitiveType value, so the enum has to count up from 0 and
    // stay in step with both arrays; DrawBatches looks meshes up by the same cast.
    for (size_t i = 0; i < meshes_.size(); ++i) {
        const auto type = static_cast<PrimitiveType>(i);
        meshes_[i] = std::make_unique<GlMesh>(PrimitiveMesh::Get(type), instanceBuffer_);
        coarseMeshes_[i] = std::make_unique<GlMesh>(PrimitiveMesh::GetCoarse(type), instanceBuffer_);
    }

    glGenVertexArrays(1, &lineArray_);
    glGenBuffers(1, &lineBuffer_);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so it is bound
    // first and the buffer second. DrawLines later refills the same buffer, and this layout stays
    // valid.
    glBindVertexArray(lineArray_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    // The null offset relies on the position being the first member of LineVertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, color)));
    // Holds no attributes: a core profile context refuses to draw without a bound vertex array,
    // even when the shader reads only gl_VertexID.
    glGenVertexArrays(1, &emptyArray_);
    glBindVertexArray(0);

    // Multiplying by white changes nothing, so untextured batches can use the same shader and show
    // their plain colour.
    Pixmap white(1, 1);
    white.SetPixel(0, 0, Color::White());
    white_ = std::make_unique<GlTexture>(white, true);
}

// Frees just the raw GL names; the unique_ptr members release theirs after this body, so the
// context must still be current then. The instance buffer is deleted here because the meshes
// merely borrow it.
WorldRenderer::~WorldRenderer() {
    glDeleteVertexArrays(1, &emptyArray_);
    glDeleteBuffers(1, &lineBuffer_);
    glDeleteVertexArrays(1, &lineArray_);
    glDeleteBuffers(1, &instanceBuffer_);
}

// All or nothing: if one program or helper is not ready, Draw clears the screen and skips the
// whole world.
bool WorldRenderer::IsReady() const {
    return surface_->IsValid() && cutOut_->IsValid() && sky_->IsValid() && lines_->IsValid() && shadows_->IsReady() &&
           particles_->IsReady();
}

// Takes the first active directional light in the world's order and ignores further ones. The
// direction is the way the light travels, not the way to the sun, so users negate it where they
// need the latter. With no such light the default Sun is black and points straight down, which
// keeps the later matrix and shader maths defined.
WorldRenderer::Sun WorldRenderer::FindSun(const RenderWorld& world) {
    for (const Light* light : world.GetLights()) {
        if (light->lightType != LightType::Directional || !light->IsActiveAndEnabled()) continue;
        // Intensity is multiplied into the colour, so channels can exceed 1, and an intensity of 0
        // counts as no sun in Draw.
        return {glm::normalize(light->GetTransform().GetForward()), Rgb(light->color) * light->intensity};
    }
    return {};
}

// A null world or camera is allowed and gives a cleared screen with both counters at 0.
void WorldRenderer::Draw(const RenderWorld* world, const Camera* camera, glm::ivec2 size) {
    drawCalls_ = 0;
    triangles_ = 0;
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the write masks, so a mask left off by earlier drawing would keep old depth or
    // colour in the frame.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!camera || !world || !IsReady()) {
        glClearColor(kNoCamera.r, kNoCamera.g, kNoCamera.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Set before any pass runs: the sky, the ambient light and the fog colour are all derived from
    // these two.
    zenith_ = camera->backgroundColor;
    horizon_ = Mix(zenith_, Color::White(), 0.55f);
    // The sky covers whatever the world leaves open, but a full clear is the cheap start on
    // tiled (phone) GPUs.
    glClearColor(horizon_.r, horizon_.g, horizon_.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Sun sun = FindSun(*world);
    // The sun's view is fitted first: casters outside the camera's view still throw shadows into it.
    sunViewProjection_ = ShadowMap::Fit(*camera, sun.direction, ShadowMap::kDistance, ShadowMap::kSize);
    const Frustum casters = Frustum::FromViewProjection(sunViewProjection_);
    // A black sun casts no visible shadow, so no caster frustum is handed to the queue.
    const bool sunlit = sun.color != glm::vec3(0);
    queue_.Build(*world, *camera, sunlit ? &casters : nullptr);
    // Must finish before the surfaces sample the map. At this point the frame's instances are not
    // yet in instanceBuffer_, so this pass cannot draw from it. Its draw calls are counted, its
    // triangles are not.
    drawCalls_ += shadows_->Draw(queue_, coarseMeshes_, sunViewProjection_, size);
    // Opaque surfaces go first so that their depth rejects hidden sky pixels; see-through ones
    // wait for the sky because they blend with what is already behind them.
    DrawBatches(*camera, sun, false);
    DrawSky(*camera, sun);
    DrawBatches(*camera, sun, true);
    if (const ParticleWorld* particles = ParticleWorld::TryGet()) {
        particles_->Draw(*particles, *camera, Rgb(horizon_), kFogDistance);
        drawCalls_ += particles_->GetDrawCalls();
        // Each particle is counted as a quad of two triangles.
        triangles_ += particles_->GetParticleCount() * 2;
    }
    DrawLines(*camera);
    // Unbinding keeps later buffer and attribute calls from changing the last vertex array used.
    glBindVertexArray(0);
}

void WorldRenderer::DrawSky(const Camera& camera, const Sun& sun) {
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    // On the far plane behind everything drawn so far; writes no depth.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth of 1 equals the cleared depth, so GL_LESS would reject it everywhere.
    // Restored to GL_LESS below.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_->Use();
    // The inverse takes the screen corners back to world space, where subtracting the eye leaves
    // view directions.
    glUniformMatrix4fv(sky_->Uniform("uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(viewProjection)));
    glUniform3fv(sky_->Uniform("uEye"), 1, glm::value_ptr(camera.GetTransform().GetPosition()));
    glUniform3fv(sky_->Uniform("uZenith"), 1, glm::value_ptr(Rgb(zenith_)));
    glUniform3fv(sky_->Uniform("uHorizon"), 1, glm::value_ptr(Rgb(horizon_)));
    glUniform3fv(sky_->Uniform("uGround"), 1, glm::value_ptr(Rgb(Mix(horizon_, kGround, 0.6f))));
    glUniform3fv(sky_->Uniform("uToSun"), 1, glm::value_ptr(-sun.direction));
    glUniform3fv(sky_->Uniform("uSunColor"), 1, glm::value_ptr(sun.color));
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++drawCalls_;
}

// Called twice a frame, opaque first. An empty queue returns before touching any GL state.
void WorldRenderer::DrawBatches(const Camera& camera, const Sun& sun, bool transparent) {
    const std::vector<DrawInstance>& instances = queue_.GetInstances();
    if (instances.empty()) return;
    // The see-through pass reads the same buffer, with batch offsets counted over all instances,
    // so one upload serves both passes.
    if (!transparent) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // A fresh store every frame: the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)),
                     instances.data(), GL_STREAM_DRAW);
    }

    // Uniform values belong to a program, so both get theirs up front and the loop can switch
    // between them freely.
    for (GlProgram* program : {surface_.get(), cutOut_.get()})
        SetSurfaceUniforms(*program, camera, sun);
    // Texture unit 1 matches the value given to uShadowMap; unit 0 is left to the batch's own
    // picture.
    shadows_->Bind(1);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound for the left-handed view (see PrimitiveMesh).
    glFrontFace(GL_CW);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are tested against the opaque depth but write none, so they do not
        // hide what is drawn behind them later.
        glDepthMask(GL_FALSE);
    }
    // Starts at null so the first batch always selects its program; the setup loop above leaves
    // the cut-out one in use.
    const GlProgram* used = nullptr;
    // Batches are drawn in queue order, without sorting here, so blending depends on the order the
    // queue gives.
    for (const DrawBatch& batch : queue_.GetBatches()) {
        if (batch.transparent != transparent) continue;
        const GlProgram& program = batch.cutOut ? *cutOut_ : *surface_;
        if (&program != used) {
            program.Use();
            used = &program;
        }
        TextureFor(batch.texture).Bind(0);
        // Has to follow Use, because glUniform writes to the program in use.
        glUniform1f(program.Uniform("uWorldMapped"), batch.worldMapped ? 1.f : 0.f);
        const GlMesh& mesh = *(batch.coarse ? coarseMeshes_ : meshes_)[static_cast<size_t>(batch.mesh)];
        // firstInstance counts instances, while the mesh expects a byte offset.
        mesh.DrawInstances(batch.firstInstance * sizeof(DrawInstance),
                           static_cast<GLsizei>(batch.instanceCount));
        ++drawCalls_;
        triangles_ += mesh.GetTriangleCount() * static_cast<int>(batch.instanceCount);
    }
    // Puts back the state other passes count on: depth writes on, blending off, counter-clockwise
    // fronts.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
}

void WorldRenderer::SetSurfaceUniforms(const GlProgram& program, const Camera& camera, const Sun& sun) const {
    program.Use();
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.Uniform("uEye"), 1, glm::value_ptr(camera.GetTransform().GetPosition()));
    glUniform3fv(program.Uniform("uFogColor"), 1, glm::value_ptr(Rgb(horizon_)));
    glUniform1f(program.Uniform("uFogDistance"), kFogDistance);
    glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(sun.direction));
    glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(sun.color));
    // Ambient from above is the colour midway between zenith and horizon, dimmed to 0.75. With a
    // zenith channel of 0.2 the horizon is 0.64, the middle 0.42 and the result 0.315.
    glUniform3fv(program.Uniform("uSkyAmbient"), 1, glm::value_ptr(Rgb(Mix(zenith_, horizon_, 0.5f)) * 0.75f));
    glUniform3fv(program.Uniform("uGroundAmbient"), 1, glm::value_ptr(Rgb(kGround) * 0.55f));
    glUniform1i(program.Uniform("uTexture"), 0);
    glUniformMatrix4fv(program.Uniform("uSunViewProjection"), 1, GL_FALSE, glm::value_ptr(sunViewProjection_));
    const float texel = 1.f / static_cast<float>(ShadowMap::kSize);
    // Two texels of the map in world units: the map is 2 / |first row| wide.
    const glm::mat4& sunMatrix = sunViewProjection_;
    // glm stores columns, so the first row is gathered from three of them. Its length is the scale
    // from world units to the -1..1 range, whatever way the sun is turned: a length of 0.02 means
    // a map 2 / 0.02 = 100 units wide.
    const float mapWidth = 2.f / glm::length(glm::vec3(sunMatrix[0][0], sunMatrix[1][0], sunMatrix[2][0]));
    glUniform1f(program.Uniform("uShadowNormalOffset"), 2.f * mapWidth * texel);
    // Shadows fade out over the last fifth of their distance: fade = distance * x + y.
    const float fadeStart = ShadowMap::kDistance * 0.8f, fadeLength = ShadowMap::kDistance - fadeStart;
    // With D for kDistance this is x = 5 / D and y = -4: 0 at 0.8 D, 0.5 at 0.9 D and 1 at D,
    // which the shader clamps outside that range.
    glUniform2f(program.Uniform("uShadowFade"), 1.f / fadeLength, -fadeStart / fadeLength);
    glUniform1i(program.Uniform("uShadowMap"), 1);
}

// Ribbons face the camera, so their vertices are rebuilt from the eye position each frame. The
// vector is a member so its memory is reused between frames.
void WorldRenderer::DrawLines(const Camera& camera) {
    lineVertices_.clear();
    const glm::vec3 eye = camera.GetTransform().GetPosition();
    for (const LineRenderer* line : queue_.GetLines())
        LineRibbon::Append(*line, eye, lineVertices_);
    // With no ribbons nothing is uploaded or drawn, and the GL state stays as it was.
    if (lineVertices_.empty()) return;
    glBindVertexArray(lineArray_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(LineVertex)),
                 lineVertices_.data(), GL_STREAM_DRAW);
    lines_->Use();
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    glUniformMatrix4fv(lines_->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(lines_->Uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(lines_->Uniform("uFogColor"), 1, glm::value_ptr(Rgb(horizon_)));
    glUniform1f(lines_->Uniform("uFogDistance"), kFogDistance);
    glEnable(GL_DEPTH_TEST);
    // A flat ribbon should show from both sides, whichever way its triangles are wound.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVertices_.size()));
    glDisable(GL_BLEND);
    ++drawCalls_;
    triangles_ += static_cast<int>(lineVertices_.size() / 3);
}

// The quality setting's mipmap limit is read on every lookup, so the cache is given the current
// value for each batch.
const GlTexture& WorldRenderer::TextureFor(const Texture* texture) {
    if (!texture) return *white_;
    return textures_.Get(texture, texture->color, texture->pattern, texture->size,
                         QualitySettings::GetGlobalTextureMipmapLimit());
}

}  // namespace sky
