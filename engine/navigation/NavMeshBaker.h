#pragma once
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/navigation/NavigationSettings.h"

namespace sky {

/// Builds a tiled Detour navmesh from world-space triangles, one tile per worker job, so the
/// bake of a whole city spreads over every core. Output is the same whatever the thread count.
class NavMeshBaker {
public:
    /// Area of triangles that block but cannot be walked on.
    static constexpr uint8_t kSolid = 0xff;

    /// Polygon flag bits of each area.
    using AreaFlags = std::array<uint16_t, NavigationSettings::kAreaCount>;
    /// Triangles to bake: three vertex indices and one area (0..31 or kSolid) per triangle.
    struct Geometry {
        std::vector<glm::vec3> vertices;
        std::vector<int> indices;
        std::vector<uint8_t> areas;
    };
    /// A baked navmesh (its Detour mesh is in NavigationInternals.h).
    struct Mesh;
    struct MeshDeleter {
        void operator()(Mesh* mesh) const;
    };
    using MeshPtr = std::unique_ptr<Mesh, MeshDeleter>;
    /// What a bake produced.
    struct Stats {
        int tiles = 0;
        int polygons = 0;
        int threads = 0;
        /// Each area in use has its own bit, in area order (areas past the 16th share the last).
        AreaFlags areaFlags{};
    };

    /// The navmesh of `geometry`; polygon areas are the triangles' areas and polygon flags are
    /// `stats.areaFlags`. Null when nothing is walkable or the mesh cannot be built (logged).
    static MeshPtr Bake(const Geometry& geometry, const NavigationSettings& settings, Stats& stats);
};

}  // namespace sky
