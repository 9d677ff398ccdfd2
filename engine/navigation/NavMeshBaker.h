#pragma once
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavigationSettings.h"

namespace sky {

class JobPool;

/// Builds a tiled Detour navmesh from world-space triangles, one tile per worker job, so the
/// bake of a whole city spreads over every core. Output is the same whatever the thread count.
class NavMeshBaker {
public:
    /// Area of triangles that block but cannot be walked on.
    static constexpr uint8_t kSolid = 0xff;
    /// Detour's 32-bit polygon refs keep 14 bits for the tile: one mesh holds this many tiles.
    static constexpr int kMaxTiles = 1 << 14;
    /// Tiles grow up to this many cells a side (77 units at the default cell size) to fit a wide
    /// scene into kMaxTiles; bigger ones would cost every baking thread tens of megabytes.
    static constexpr int kLargestGrownTile = 256;

    /// Polygon flag bits of each area.
    using AreaFlags = std::array<uint16_t, NavigationSettings::kAreaCount>;
    /// Triangles to bake: three vertex indices and one area (0..31 or kSolid) per triangle, and
    /// the box of the vertices. Filled through Admit, which keeps every vertex inside the world
    /// and the box within what one bake takes.
    struct Geometry {
        std::vector<glm::vec3> vertices;
        std::vector<int> indices;
        std::vector<uint8_t> areas;
        glm::vec3 low{0.0f};
        glm::vec3 high{0.0f};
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

    /// Keeps what was appended to `geometry` from vertex `firstVertex` and triangle `firstTriangle`
    /// on when a bake can take it: every vertex finite and within WorldLimits, and the box of all
    /// of them no wider than kMaxTiles tiles nor higher than a heightfield column holds. Otherwise
    /// takes it out again and says why in `reason`.
    static bool Admit(Geometry& geometry, size_t firstVertex, size_t firstTriangle,
                      const NavigationSettings& settings, std::string& reason);
    /// The navmesh of `geometry`; polygon areas are the triangles' areas and polygon flags are
    /// `stats.areaFlags`. Tiles are built on `jobs` (or on this thread alone without one). Null
    /// when nothing is walkable or the mesh cannot be built (logged).
    static MeshPtr Bake(const Geometry& geometry, const NavigationSettings& settings, JobPool* jobs,
                        Stats& stats);
};

}  // namespace sky
