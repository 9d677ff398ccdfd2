/*
 * Keeps one built-in mesh in GPU buffers and draws many copies of it in a single call. The
 * constructor uploads vertices and indices and records their layout in a vertex array, but only
 * switches the per-instance attributes on. DrawInstances points those at a stretch of an instance
 * buffer just before drawing, so one mesh can serve many batches.
 */
#include "engine/render/gl/GlMesh.h"

#include <cstdint>

#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderQueue.h"

namespace sky {
namespace {
// With a buffer bound, GL reads its pointer argument as a byte offset into that buffer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}
}  // namespace

// The instance buffer is borrowed: its name is stored here, and its owner fills and deletes it.
GlMesh::GlMesh(const PrimitiveMesh& mesh, GLuint instanceBuffer) : instances_(instanceBuffer) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.GetVertices().size() * sizeof(MeshVertex)),
                 mesh.GetVertices().data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indices_);
    // The index buffer binding is stored in the vertex array, so it must be made while vao_ is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.GetIndices().size() * sizeof(uint32_t)),
                 mesh.GetIndices().data(), GL_STATIC_DRAW);
    indexCount_ = static_cast<GLsizei>(mesh.GetIndices().size());

    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
    // A divisor of 1 advances these attributes once per instance instead of once per vertex.
    for (GLuint a = kModel; a <= kEmission; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

// Leaves vao_ bound. A buffer of 0 selects the one given to the constructor.
void GlMesh::DrawInstances(size_t offset, GLsizei count, GLuint buffer) const {
    glBindVertexArray(vao_);
    // Instance data is re-pointed per batch: ES 3.0 has no base-instance draws.
    glBindBuffer(GL_ARRAY_BUFFER, buffer ? buffer : instances_);
    const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
    // A matrix attribute fills four locations: column 2 goes to location 5, 32 bytes into the
    // model matrix.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(kModel + column, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(offset + offsetof(DrawInstance, model) + column * sizeof(glm::vec4)));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(offset + offsetof(DrawInstance, color)));
    glVertexAttribPointer(kUvTransform, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(offset + offsetof(DrawInstance, uvTransform)));
    glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(offset + offsetof(DrawInstance, emission)));
    // The null pointer means the start of the bound index buffer; the type must match its 32-bit
    // indices.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace sky
