/*
 * Turns a list of vertices and indexes into a Bullet shape: a convex hull for a moving collider,
 * an exact triangle mesh for a static one. BuildShape notes the address and size of both lists,
 * and ShapeFieldsChanged compares against those notes to see that a list was replaced. SetMesh
 * swaps both lists at once and then reports the change through ShapeChanged. A list that cannot
 * make a shape gives a null shape, with a log line unless both lists are empty.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/physics/BulletMath.h"

namespace sky {
namespace {

struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
};

/// A triangle mesh shape that owns its triangles (held by a base so they outlive the shape).
class OwnedMeshShape final : private MeshHolder, public btBvhTriangleMeshShape {
public:
    // Reads mesh, not the parameter, which is null after the move. The holder is the first base,
    // so it is filled before the Bullet base scans the triangles.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : MeshHolder{std::move(triangles)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

void MeshCollider::SetMesh(std::vector<glm::vec3> meshVertices, std::vector<int> meshIndices) {
    vertices = std::move(meshVertices);
    indices = std::move(meshIndices);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale, bool moving) {
    // Noted before any early return, so a refused mesh does not count as changed again until a
    // list is replaced.
    builtVertices_ = vertices.data();
    builtIndices_ = indices.data();
    builtVertexCount_ = vertices.size();
    builtIndexCount_ = indices.size();
    // No mesh yet is not an error: code often adds the collider and then sets its mesh.
    if (vertices.empty() && indices.empty()) return nullptr;
    const std::string where = GetGameObject().GetPath();
    if (moving) {
        if (vertices.empty()) {
            Log::Error("{}: mesh collider has indexes but no vertices", where);
            return nullptr;
        }
        // The hull needs only the points; the indexes are not looked at.
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which recalcLocalAabb then does once for all
        // points.
        for (const glm::vec3& v : vertices)
            hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    // Also catches vertices without indexes. Seven indexes fail, as 7 % 3 is 1.
    if (indices.empty() || indices.size() % 3 != 0) {
        Log::Error("{}: mesh collider needs three indexes per triangle, has {}", where, indices.size());
        return nullptr;
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        // The sign is tested before the cast, which would turn -1 into a huge number. With 4
        // vertices, 0 to 3 pass.
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
            Log::Error("{}: mesh collider index {} at {} is outside its {} vertices", where, indices[i], i,
                       vertices.size());
            return nullptr;
        }
    }
    auto triangles = std::make_unique<btTriangleMesh>(true, false);
    for (size_t i = 0; i < indices.size(); i += 3) {
        // The scale is baked into the points, so a new scale needs a new shape.
        const auto at = [&](size_t k) { return ToBt(vertices[static_cast<size_t>(indices[i + k])] * scale); };
        triangles->addTriangle(at(0), at(1), at(2));
    }
    return std::make_unique<OwnedMeshShape>(std::move(triangles));
}

bool MeshCollider::ShapeFieldsChanged() const {
    // Replacing the lists is noticed; edits in place go through SetMesh.
    return vertices.data() != builtVertices_ || indices.data() != builtIndices_ ||
           vertices.size() != builtVertexCount_ || indices.size() != builtIndexCount_;
}

SKY_REGISTER(MeshCollider, sky::Collider) {
    type.Field("vertices", &MeshCollider::vertices).Field("indices", &MeshCollider::indices);
}

}  // namespace sky
