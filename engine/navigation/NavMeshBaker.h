#pragma once
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/navigation/NavigationSettings.h"

class dtNavMesh;

namespace sky {

class JobPool;

/// Builds a tiled Detour navmesh from world-space triangles, one tile per worker job, so the
/// bake of a whole city spreads over every core. Output is the same whatever the thread count.
class NavMeshBaker {
public:
    /// Area of triangles that block but cannot be walked on.
    static constexpr uint8_t kSolid = 0xff;

    /// Triangles to bake: three vertex indices and one area (0..31 or kSolid) per triangle.
    struct Geometry {
        std::vector<glm::vec3> vertices;
        std::vector<int> indices;
        std::vector<uint8_t> areas;
    };
    /// Frees a mesh with Detour's allocator.
    struct MeshDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    using MeshPtr = std::unique_ptr<dtNavMesh, MeshDeleter>;
    /// What a bake produced.
    struct Stats {
        int tiles = 0;
        int polygons = 0;
        int threads = 0;
    };

    /// The navmesh of `geometry`; polygon areas are the triangles' areas and polygon flags come
    /// from `areaFlags[area]`. Tiles are built on `jobs` (or on this thread alone without one).
    /// Null when nothing is walkable or the mesh cannot be built (logged).
    static MeshPtr Bake(const Geometry& geometry, const NavigationSettings& settings,
                        const std::array<uint16_t, NavigationSettings::kAreaCount>& areaFlags, JobPool* jobs,
                        Stats& stats);
};

}  // namespace sky
