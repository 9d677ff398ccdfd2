#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/navigation/NavMeshBaker.h"

namespace sky {

/// What a navmesh source hands to the bake.
enum class NavMeshSourceShape { Box = 0, Triangles = 1 };
SKY_ENUM_RANGE(NavMeshSourceShape, Box, Triangles)

/// Geometry for the navmesh bake, in this object's space and placed by its world transform at
/// bake time. Upward faces of walkable sources become mesh; everything else only blocks.
class NavMeshSource final : public Component {
public:
    NavMeshSourceShape shape = NavMeshSourceShape::Box;
    /// Box size and centre, local units.
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    /// Local vertices, three per triangle, for the Triangles shape; a triangle is walkable on the
    /// side that cross(b - a, c - a) points to.
    std::vector<glm::vec3> triangles;
    /// Navigation area 0..31 (0 Walkable, 1 Not Walkable, 2 Jump, more named in the settings).
    int area = NavigationSettings::kWalkableArea;
    /// False: the geometry blocks agents but carries no mesh.
    bool walkable = true;

    /// Appends this source's world-space triangles when a bake with `settings` can take them (see
    /// NavMeshBaker::Admit). A bad configuration is logged and skipped; false when nothing of this
    /// source is appended.
    bool AppendGeometry(NavMeshBaker::Geometry& geometry, const NavigationSettings& settings) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky
