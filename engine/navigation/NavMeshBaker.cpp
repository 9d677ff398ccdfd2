/*
 * Bakes triangle geometry into a tiled Detour navmesh with Recast. Geometry arrives in batches:
 * Admit checks each new batch, keeps the running bounds in the Geometry and cuts the batch off
 * again when it does not fit. Bake plans a tile grid over those bounds, sorts the triangles into
 * tiles, builds the tiles (on the job pool if there is one) and adds them to one mesh in index
 * order. Admit and Bake share PlanGrid, so a batch is judged by the same limits the bake applies
 * later. Bake reads the stored bounds and does not recompute them.
 */
#include "engine/navigation/NavMeshBaker.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/JobPool.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/WorldLimits.h"
#include "engine/navigation/NavigationInternals.h"

namespace sky {
namespace {

// Detour refs are 32 bits: tile, polygon and salt bits share them, and salt needs 10.
constexpr int kRefBits = 22;
// Detour's own limit is also 6 vertices per polygon, and it refuses tile data built with more.
constexpr int kVertsPerPoly = 6;

// A block allocated by Detour, held by a plain pointer with no destructor. Whoever holds it must
// either pass it to dtFree or hand it to the mesh; null marks a tile with nothing to walk on.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
};

// Bounds and tiling of the whole bake in world space. A tile's index is z * tilesX + x, and
// tileWorld is tileSize times the cell size.
struct Grid {
    float bmin[3];
    float bmax[3];
    int tileSize;  // cells
    float tileWorld;
    int tilesX;
    int tilesZ;
};

template <class T, void (*Free)(T*)>
struct RecastFree {
    // Frees through Recast's matching function, so each early return in BuildTile releases what
    // was built so far.
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

/// Recast area of each triangle: ours + 1 where the slope is walkable (Recast keeps 0 for "none").
std::vector<unsigned char> RecastAreas(const NavMeshBaker::Geometry& g, float maxSlopeDegrees) {
    // A face's normal has an upward share of n.y / len, which is the cosine of its slope.
    // Comparing n.y with minUp * len avoids the division: at a limit of 60 degrees minUp is 0.5,
    // so a normal of length 4 needs n.y of at least 2. Triangles without area have length 0 and
    // stay unwalkable.
    const float minUp = std::cos(glm::radians(maxSlopeDegrees));
    const size_t count = g.indices.size() / 3;
    std::vector<unsigned char> out(count, RC_NULL_AREA);
    for (size_t t = 0; t < count; ++t) {
        // Solid triangles keep the null area but are still rasterized later, so they block space
        // without offering a floor.
        if (g.areas[t] == NavMeshBaker::kSolid) continue;
        const glm::vec3& a = g.vertices[static_cast<size_t>(g.indices[t * 3])];
        const glm::vec3& b = g.vertices[static_cast<size_t>(g.indices[t * 3 + 1])];
        const glm::vec3& c = g.vertices[static_cast<size_t>(g.indices[t * 3 + 2])];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Only faces turned up walk: the floor inside a closed box never does.
        if (len > 0 && n.y >= minUp * len) out[t] = static_cast<unsigned char>(g.areas[t] + 1);
    }
    return out;
}

rcConfig TileConfig(const NavigationSettings& s, const Grid& grid, int tx, int tz) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With cells 0.15 high, a
    // height of 2.0 becomes 14 cells (13.3 rounded up) and a climb of 0.4 becomes 2 cells (2.7
    // rounded down).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    // The settings give areas in square world units, while Recast counts cells: 2 square units at
    // a cell size of 0.25 are 32 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = grid.tileSize;
    // Each tile is built with a margin of its neighbours' geometry, so erosion and region building
    // see past the tile edge and adjoining tiles meet there. A radius of 2 cells gives a border of
    // 5, and a 64-cell tile is then built 74 cells wide. Bake computes the same margin when it
    // sorts triangles, so the two must change together.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Sampling distances under 0.9 switch detail sampling off; larger ones are scaled from cells
    // to world units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The margin widens x and z only. All tiles share the grid's full vertical range, so heights
    // are quantized from the same base everywhere.
    cfg.bmin[0] = grid.bmin[0] + static_cast<float>(tx) * grid.tileWorld - pad;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + static_cast<float>(tz) * grid.tileWorld - pad;
    cfg.bmax[0] = grid.bmin[0] + static_cast<float>(tx + 1) * grid.tileWorld + pad;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + static_cast<float>(tz + 1) * grid.tileWorld + pad;
    return cfg;
}

bool BuildRegions(rcContext& ctx, rcCompactHeightfield& chf, const rcConfig& cfg, NavPartition partition) {
    switch (partition) {
        case NavPartition::Monotone:
            return rcBuildRegionsMonotone(&ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
        case NavPartition::Watershed:
            // Watershed continues below the switch, since it needs the distance field before
            // regions can be built; the monotone method does not.
            break;
    }
    return rcBuildDistanceField(&ctx, chf) &&
           rcBuildRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
}

/// One tile's Detour data, or empty data when the tile holds no walkable polygon.
TileData BuildTile(const NavMeshBaker::Geometry& g, const std::vector<unsigned char>& areas,
                   const std::vector<int>& triangles, const NavigationSettings& s, const Grid& grid, int tx,
                   int tz, const NavMeshBaker::AreaFlags& areaFlags) {
    // False turns off Recast's logging and timers. Each tile has its own context, so tiles built
    // in parallel share none.
    rcContext ctx(false);
    const rcConfig cfg = TileConfig(s, grid, tx, tz);

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return {};
    for (int t : triangles) {
        // The address of x is passed as a pointer to three floats, which relies on glm::vec3
        // storing x, y and z next to each other.
        const size_t i = static_cast<size_t>(t) * 3;
        if (!rcRasterizeTriangle(&ctx, &g.vertices[static_cast<size_t>(g.indices[i])].x,
                                 &g.vertices[static_cast<size_t>(g.indices[i + 1])].x,
                                 &g.vertices[static_cast<size_t>(g.indices[i + 2])].x,
                                 areas[static_cast<size_t>(t)], *solid, cfg.walkableClimb))
            return {};
    }
    // The order matters: this filter makes low obstacles within climbing height walkable, and the
    // next two may then take that back at ledges and under low ceilings. Run last, it would undo
    // the ledge filter.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return {};
    // The compact heightfield now holds all that is needed, so the larger one is dropped early to
    // limit memory while several tiles build at once.
    solid.reset();
    // Shrinks the walkable area by the agent's radius, so the mesh describes where the agent's
    // centre may go. Regions are built from the shrunken area, so this must come first.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    if (!BuildRegions(ctx, *chf, cfg, s.partition)) return {};

    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
    if (cset->nconts == 0) return {};
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return {};
    // Released only now because the detail mesh samples its heights from the compact heightfield.
    chf.reset();
    cset.reset();
    // Polygons refer to vertices by 16-bit index and 0xffff is reserved, so a tile with that many
    // vertices is given up.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return {};

    for (int i = 0; i < pmesh->npolys; ++i) {
        // Takes off the 1 that RecastAreas added: area 3 was stored as 4 and becomes 3 again. The
        // clamp keeps the value a valid index into areaFlags.
        const int area =
            std::clamp(static_cast<int>(pmesh->areas[i]) - 1, 0, NavigationSettings::kAreaCount - 1);
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = areaFlags[static_cast<size_t>(area)];
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour calls the second tile axis y; here it is world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Taken from the polygon mesh and not from cfg, whose bounds still include the border. Recast
    // removed the border when it built the contours, and the vertices count from this corner.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    TileData out;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return {};
    return out;
}

// Smallest number of bits whose power of two reaches v: 1 gives 0, 5 gives 3 and 8 gives 3.
int CeilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

/// Lays tiles over the box from `low` to `high`: of the configured size, doubled while the mesh
/// would need more than kMaxTiles, up to kLargestGrownTile (or the configured size when larger).
/// False, with the reason, when no tiling holds the box.
bool PlanGrid(const glm::vec3& low, const glm::vec3& high, const NavigationSettings& s, Grid& grid,
              std::string& reason) {
    const int largest = std::max(s.tileSize, NavMeshBaker::kLargestGrownTile);
    // Sizes are checked as doubles before any of them becomes an int.
    const double across = (static_cast<double>(high.x) - low.x) / s.cellSize;
    const double deep = (static_cast<double>(high.z) - low.z) / s.cellSize;
    // Limit for a single axis, reached by one row of the largest tiles. The loop below checks the
    // product of both axes.
    const double widest = static_cast<double>(largest) * NavMeshBaker::kMaxTiles;
    // A little head room keeps the topmost walkable surface inside the heightfield.
    const double tall = (static_cast<double>(high.y) + s.agentHeight - low.y) / s.cellHeight;
    // Written as a negated comparison so that a NaN height is refused too; the width check below
    // does the same.
    if (!(tall <= RC_SPAN_MAX_HEIGHT)) {
        reason = fmt::format(
            "the navmesh would be {:.0f} cells high, more than the {} a heightfield column "
            "holds ({:.0f} units at cellHeight {})",
            tall, RC_SPAN_MAX_HEIGHT, RC_SPAN_MAX_HEIGHT * s.cellHeight, s.cellHeight);
        return false;
    }
    const auto tooWide = [&] {
        reason = fmt::format(
            "the navmesh would span {:.0f} x {:.0f} cells of {} units, more than {} tiles of "
            "up to {} cells hold",
            across, deep, s.cellSize, NavMeshBaker::kMaxTiles, largest);
        return false;
    };
    if (!(across <= widest && deep <= widest)) return tooWide();

    for (int i = 0; i < 3; ++i) {
        grid.bmin[i] = low[i];
        grid.bmax[i] = high[i];
    }
    // The same head room that was counted in the height check above.
    grid.bmax[1] += s.agentHeight;
    int gw = 0, gh = 0;
    rcCalcGridSize(grid.bmin, grid.bmax, s.cellSize, &gw, &gh);
    // Doubling the tile edge cuts the tile count to about a quarter. For 1000 x 1000 cells,
    // 64-cell tiles make 16 x 16 = 256 tiles; if the limit were 100, 128-cell tiles would make 8 x
    // 8 = 64 and the loop would stop.
    for (grid.tileSize = s.tileSize;; grid.tileSize *= 2) {
        grid.tilesX = (gw + grid.tileSize - 1) / grid.tileSize;
        grid.tilesZ = (gh + grid.tileSize - 1) / grid.tileSize;
        // A world this large needs fewer, bigger tiles to fit Detour's refs.
        if (static_cast<long long>(grid.tilesX) * grid.tilesZ <= NavMeshBaker::kMaxTiles) break;
        if (grid.tileSize * 2 > largest) return tooWide();
    }
    grid.tileWorld = static_cast<float>(grid.tileSize) * s.cellSize;
    return true;
}

/// Detour filters on 16 polygon flag bits: each area in use gets its own bit, in area order.
NavMeshBaker::AreaFlags FlagAreas(const NavMeshBaker::Geometry& geometry) {
    // Every area other than kSolid must be below kAreaCount, as it indexes this array directly.
    std::array<bool, NavigationSettings::kAreaCount> used{};
    for (uint8_t a : geometry.areas)
        if (a != NavMeshBaker::kSolid) used[a] = true;
    NavMeshBaker::AreaFlags flags{};
    int bit = 0;
    for (int a = 0; a < NavigationSettings::kAreaCount; ++a) {
        if (!used[static_cast<size_t>(a)]) continue;
        if (bit == 15 && std::count(used.begin() + a + 1, used.end(), true) > 0)
            Log::Warning("Navigation: more than 16 areas in use; areas {} and up share one mask bit", a);
        // With areas 0, 3 and 7 in use the flags are 1, 2 and 4. From the sixteenth used area on,
        // all get the top bit, so a filter on flags cannot tell those apart.
        flags[static_cast<size_t>(a)] = static_cast<uint16_t>(1u << std::min(bit, 15));
        ++bit;
    }
    return flags;
}

}  // namespace

// Defined where Mesh is a complete type, so that delete runs its destructor.
void NavMeshBaker::MeshDeleter::operator()(Mesh* mesh) const {
    delete mesh;
}

// Judges the batch the caller has just appended; firstVertex and firstTriangle are the counts from
// before it. On success the bounds grow to include the batch, on failure the lists return to their
// old lengths and the bounds stay as they were.
bool NavMeshBaker::Admit(Geometry& g, size_t firstVertex, size_t firstTriangle, const NavigationSettings& s,
                         std::string& reason) {
    if (g.vertices.size() <= firstVertex) return true;
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The first batch has no earlier bounds to extend, so it starts from inverted infinities and
    // the first vertex sets both corners.
    glm::vec3 low = firstVertex > 0 ? g.low : glm::vec3(inf);
    glm::vec3 high = firstVertex > 0 ? g.high : glm::vec3(-inf);
    bool fits = true;
    for (size_t i = firstVertex; i < g.vertices.size() && fits; ++i) {
        const glm::vec3& v = g.vertices[i];
        if (!WorldLimits::Contains(v)) {
            const bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
            reason = fmt::format(
                "vertex ({}, {}, {}) {}", v.x, v.y, v.z,
                finite ? fmt::format("lies outside the world, which ends {} units from the origin",
                                     WorldLimits::kExtent)
                       : std::string("is not finite"));
            fits = false;
        }
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    Grid grid{};
    // The grid itself is thrown away; only whether one exists counts here. PlanGrid runs only when
    // every new vertex passed the check above.
    if (fits && PlanGrid(low, high, s, grid, reason)) {
        g.low = low;
        g.high = high;
        return true;
    }
    // The tiling covers everything admitted so far plus this batch, so the wording says that the
    // batch tipped it over.
    if (fits) reason = "with it, " + reason;
    // With 100 vertices and 60 triangles before the batch, this cuts back to 100 vertices, 180
    // indices and 60 areas.
    g.vertices.resize(firstVertex);
    g.indices.resize(firstTriangle * 3);
    g.areas.resize(firstTriangle);
    return false;
}

NavMeshBaker::MeshPtr NavMeshBaker::Bake(const Geometry& g, const NavigationSettings& s, JobPool* jobs,
                                         Stats& stats) {
    stats = {};
    // Filled before the first early return, so the caller gets the area flags even when no mesh
    // comes back.
    stats.areaFlags = FlagAreas(g);
    const AreaFlags& areaFlags = stats.areaFlags;
    const size_t triCount = std::min(g.indices.size() / 3, g.areas.size());
    if (triCount == 0 || g.vertices.empty()) return nullptr;
    const std::vector<unsigned char> areas = RecastAreas(g, s.agentMaxSlope);

    Grid grid{};
    std::string reason;
    if (!PlanGrid(g.low, g.high, s, grid, reason)) {
        Log::Error("Navigation: {}; nothing baked", reason);
        return nullptr;
    }
    const int tileCount = grid.tilesX * grid.tilesZ;
    // The grid size is rounded to whole cells, so geometry thinner than half a cell in x or z
    // yields no tiles.
    if (tileCount <= 0) return nullptr;

    // Triangles of each tile, border included, in triangle order.
    std::vector<std::vector<int>> tileTriangles(static_cast<size_t>(tileCount));
    // The border width of TileConfig in world units. With a smaller value, tiles would miss
    // triangles that belong in their margin.
    const float pad =
        static_cast<float>(static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3) * s.cellSize;
    for (size_t t = 0; t < triCount; ++t) {
        const glm::vec3& a = g.vertices[static_cast<size_t>(g.indices[t * 3])];
        const glm::vec3& b = g.vertices[static_cast<size_t>(g.indices[t * 3 + 1])];
        const glm::vec3& c = g.vertices[static_cast<size_t>(g.indices[t * 3 + 2])];
        // Ranges are relative to the grid corner and widened by the margin, so one triangle can
        // land in several tiles. With tiles 16 units wide and a margin of 1, a triangle from x
        // 16.5 to 20 covers 15.5 to 21 and goes to tiles 0 and 1.
        const float minX = std::min({a.x, b.x, c.x}) - pad - grid.bmin[0];
        const float maxX = std::max({a.x, b.x, c.x}) + pad - grid.bmin[0];
        const float minZ = std::min({a.z, b.z, c.z}) - pad - grid.bmin[2];
        const float maxZ = std::max({a.z, b.z, c.z}) + pad - grid.bmin[2];
        const int x0 = std::max(0, static_cast<int>(std::floor(minX / grid.tileWorld)));
        const int x1 = std::min(grid.tilesX - 1, static_cast<int>(std::floor(maxX / grid.tileWorld)));
        const int z0 = std::max(0, static_cast<int>(std::floor(minZ / grid.tileWorld)));
        const int z1 = std::min(grid.tilesZ - 1, static_cast<int>(std::floor(maxZ / grid.tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                tileTriangles[static_cast<size_t>(z * grid.tilesX + x)].push_back(static_cast<int>(t));
    }

    std::vector<TileData> tiles(static_cast<size_t>(tileCount));
    // Safe to run in parallel without a lock: each call writes only its own slot of the presized
    // vector, and the inputs are only read.
    const auto buildTile = [&](size_t i) {
        const auto& tris = tileTriangles[i];
        if (tris.empty()) return;
        const int index = static_cast<int>(i);
        // Turns the index back into tile coordinates: index 7 with 3 tiles per row is x 1, z 2.
        tiles[i] = BuildTile(g, areas, tris, s, grid, index % grid.tilesX, index / grid.tilesX, areaFlags);
    };
    // bakeThreads 0 takes every worker of the pool.
    const size_t maxThreads = static_cast<size_t>(s.bakeThreads);
    size_t threads = 1;
    if (jobs) {
        jobs->ParallelFor(static_cast<size_t>(tileCount), buildTile, maxThreads);
        // The extra one stands for the calling thread. This is a computed upper bound for the
        // statistics, not a measured count.
        threads = std::min(jobs->WorkerCount() + 1, static_cast<size_t>(tileCount));
        if (maxThreads > 0) threads = std::min(threads, maxThreads);
    } else {
        for (size_t i = 0; i < static_cast<size_t>(tileCount); ++i) buildTile(i);
    }

    // Tile and polygon numbers share kRefBits: 200 tiles need 8 bits, which gives room for 256
    // tiles and leaves 14 bits, or 16384 polygons per tile.
    const int tileBits = CeilLog2(static_cast<unsigned>(tileCount));
    dtNavMeshParams params{};
    rcVcopy(params.orig, grid.bmin);
    params.tileWidth = grid.tileWorld;
    params.tileHeight = grid.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (kRefBits - tileBits);
    MeshPtr mesh(new Mesh);
    if (dtStatusFailed(mesh->detour.init(&params))) {
        // No tile has been handed to the mesh yet, so all blocks are freed here; dtFree ignores
        // the null ones.
        for (TileData& t : tiles)
            dtFree(t.data);
        Log::Error("Navigation: the navmesh of {} x {} tiles could not be created", grid.tilesX, grid.tilesZ);
        return nullptr;
    }
    // Tiles join in index order so polygon refs do not depend on which thread finished first.
    for (TileData& t : tiles) {
        if (!t.data) continue;
        const auto* header = reinterpret_cast<const dtMeshHeader*>(t.data);
        const int polys = header->polyCount;
        // A larger polygon number would spill into the tile bits of a ref. Only this tile is left
        // out; the rest of the mesh is still built.
        if (polys > params.maxPolys) {
            Log::Error(
                "Navigation: tile {},{} has {} polygons, more than the {} a tile may hold; raise cellSize",
                header->x, header->y, polys, params.maxPolys);
            dtFree(t.data);
            continue;
        }
        // With DT_TILE_FREE_DATA the mesh owns the block once the call succeeds. After a failure
        // it is still ours to free.
        if (dtStatusFailed(mesh->detour.addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
            continue;
        }
        ++stats.tiles;
        stats.polygons += polys;
    }
    stats.threads = static_cast<int>(threads);
    // A mesh without tiles is reported as null, and the pointer frees it on return.
    if (stats.tiles == 0) return nullptr;
    return mesh;
}

}  // namespace sky
