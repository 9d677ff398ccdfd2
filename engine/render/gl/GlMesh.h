#pragma once
#include <cstddef>

#include "engine/render/gl/Gl.h"

namespace sky {

class PrimitiveMesh;

/// A built-in mesh on the GPU, drawn in instances whose data (see DrawInstance) comes from a
/// shared per-frame buffer.
class GlMesh {
public:
    /// Attribute locations the world shader reads: vertex data, then per-instance data.
    enum Attribute : GLuint {
        kPosition = 0,
        kNormal = 1,
        kUv = 2,
        kModel = 3,  // four columns: 3..6
        kColor = 7,
        kUvTransform = 8,
        kEmission = 9
    };

    GlMesh(const PrimitiveMesh& mesh, GLuint instanceBuffer);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    /// Draws `count` instances, starting at byte `offset` of the instance buffer (or of `buffer`,
    /// one laid out the same way).
    void DrawInstances(size_t offset, GLsizei count, GLuint buffer = 0) const;
    [[nodiscard]] int GetTriangleCount() const { return static_cast<int>(indexCount_ / 3); }

private:
    GLuint vao_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    GLuint instances_ = 0;
    GLsizei indexCount_ = 0;
};

}  // namespace sky
