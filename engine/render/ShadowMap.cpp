#include "engine/render/ShadowMap.h"

#include <glm/common.hpp>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/foundation/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlProgram.h"

namespace sky {
namespace {

constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uSunViewProjection;
void main() {
    gl_Position = uSunViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Depth only: no colour output at all, the cheapest fragment a software renderer can run.
constexpr const char* kDepthFragment = R"(
void main() {
}
)";

}  // namespace

ShadowMap::ShadowMap() {
    depth_ = std::make_unique<GlProgram>("shadow depth", kDepthVertex, kDepthFragment);
    glGenBuffers(1, &instanceBuffer_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Compared while sampled, and bilinear between the four results: the cheapest soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete_) Log::Error("ShadowMap: the driver refuses a {0} x {0} depth target; no shadows", kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &instanceBuffer_);
}

bool ShadowMap::IsReady() const {
    return complete_ && depth_->IsValid();
}

glm::mat4 ShadowMap::Fit(const Camera& camera, const glm::vec3& sunDirection, float distance, int size) {
    // The sphere round the view between the near plane and `distance`: its centre lies on the view
    // axis and its radius depends on the lens alone, so turning the camera keeps the map's scale.
    const float near = camera.nearClipPlane;
    const float far = std::max(distance, near + 1);
    const float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float tanX = tanY * camera.GetAspect();
    const float farCorner2 = far * far * (1 + tanX * tanX + tanY * tanY);
    const float nearCorner2 = near * near * (1 + tanX * tanX + tanY * tanY);
    // Centre at depth c on the axis, equally far from the near and far corners (clamped to the slice).
    const float c = std::clamp((farCorner2 - nearCorner2) / (2 * (far - near)), near, far);
    const float radius = std::ceil(std::sqrt(far * far * (tanX * tanX + tanY * tanY) + (far - c) * (far - c)));
    const Transform& t = camera.GetTransform();
    const glm::vec3 centre = t.GetPosition() + t.GetForward() * c;

    const glm::vec3 dir = glm::normalize(sunDirection);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float back = radius + kReachBack;
    const glm::mat4 view = glm::lookAtLH(centre - dir * back, centre, up);
    glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.f, back + radius);
    // Whole texels only: the world's origin lands on a texel corner, so edges do not crawl.
    const glm::vec4 origin = projection * view * glm::vec4(0, 0, 0, 1);
    const float half = static_cast<float>(size) * 0.5f;
    const glm::vec2 texels = glm::vec2(origin) * half;
    const glm::vec2 shift = (glm::round(texels) - texels) / half;
    projection[3][0] += shift.x;
    projection[3][1] += shift.y;
    return projection * view;
}

int ShadowMap::Draw(const RenderQueue& queue, const std::array<std::unique_ptr<GlMesh>, 5>& meshes,
                    const glm::mat4& sunViewProjection, const glm::ivec2& viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    int calls = 0;
    const std::vector<DrawInstance>& instances = queue.GetCasterInstances();
    if (!instances.empty()) {
        // A buffer of its own: refilling the world's one while these draws are queued would stall.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)),
                     instances.data(), GL_STREAM_DRAW);
        depth_->Use();
        glUniformMatrix4fv(depth_->Uniform("uSunViewProjection"), 1, GL_FALSE, glm::value_ptr(sunViewProjection));
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Closed meshes by their faces turned from the sun alone: half the texels to fill, and a
        // lit face lies in front of the depth it is compared with. The open plane casts from both
        // sides. Pushed back a little all the same, for faces edge-on to the sun.
        glFrontFace(GL_CW);
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (const DrawBatch& batch : queue.GetCasterBatches()) {
            if (batch.mesh == PrimitiveType::Plane)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            meshes[static_cast<size_t>(batch.mesh)]->DrawInstances(batch.firstInstance * sizeof(DrawInstance),
                                                                   static_cast<GLsizei>(batch.instanceCount),
                                                                   instanceBuffer_);
            ++calls;
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport.x, viewport.y);
    return calls;
}

void ShadowMap::Bind(GLuint unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace sky
