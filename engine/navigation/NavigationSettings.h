#pragma once
#include <glm/vec3.hpp>

#include <filesystem>
#include <string>
#include <vector>
#include "engine/foundation/EnumBounds.h"

namespace sky {

class LoadContext;

/// How walkable cells are cut into regions before polygons are built: watershed gives the best
/// polygons, monotone bakes faster with long thin ones. (Recast's layer partition is left out: it
/// merges regions of different areas.)
enum class NavPartition { Watershed = 0, Monotone = 1 };
SKY_ENUM_RANGE(NavPartition, Watershed, Monotone)

/// Baking and query settings of the navigation mesh; read from content/navigation.json when the
/// file exists (JSON keys = field names), otherwise these defaults.
struct NavigationSettings {
    /// Areas 0..kAreaCount-1; area i is bit i of an area mask.
    static constexpr int kAreaCount = 32;
    static constexpr int kWalkableArea = 0;
    static constexpr int kNotWalkableArea = 1;
    static constexpr int kJumpArea = 2;
    /// Finest cell the bake takes: five times the float step at the world's edge (WorldLimits),
    /// below which Recast's rasteriser breaks down there.
    static constexpr float kSmallestCell = 0.01f;

    /// The agent the mesh is baked for: it keeps `agentRadius` from walls, needs `agentHeight` of
    /// head room, steps up `agentMaxClimb` and walks slopes up to `agentMaxSlope` degrees.
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    /// Voxel size across (kSmallestCell or more) and up, world units.
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    /// Tile edge in cells; tiles are baked in parallel.
    int tileSize = 128;
    /// Worker threads for baking; 0 uses every core.
    int bakeThreads = 0;
    /// Islands smaller than this (square world units) are dropped.
    float minRegionArea = 2.0f;
    /// Regions smaller than this (square world units) are merged into their neighbours.
    float mergeRegionArea = 20.0f;
    /// Longest polygon edge along a wall, world units.
    float maxEdgeLength = 12.0f;
    /// Largest distance, in cells, a simplified contour may stray from the voxel border.
    float maxEdgeError = 1.3f;
    /// Height detail sampling, in cells across and up.
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    /// Region partition (Watershed or Monotone).
    NavPartition partition = NavPartition::Watershed;
    /// Half size of the box searched for the mesh under an agent or a path end.
    glm::vec3 queryExtents{1.0f, 2.0f, 1.0f};
    /// Agents the crowd holds before it grows.
    int maxAgents = 256;
    /// Radius the crowd plans its neighbour grid for.
    float maxAgentRadius = 2.0f;
    /// Agents farther than this from the main camera steer by separation alone, without sampling
    /// velocities round each other; 0 keeps every agent's own avoidance everywhere.
    float farAvoidanceDistance = 60.0f;
    /// Names of areas 0, 1, 2 ... in order; areas past the list have none.
    std::vector<std::string> areaNames{"Walkable", "Not Walkable", "Jump"};
    /// Path cost per unit length of areas 0, 1, 2 ... in order; areas past the list cost 1.
    std::vector<float> areaCosts{1.0f, 1.0f, 2.0f};

    /// Checks the values, recording the first bad one in `ctx` (the codec calls it after reading).
    void Validate(LoadContext& ctx) const;
    /// Reads `file` over the defaults. A missing file is fine (true, defaults); a malformed one
    /// gives false with `error` = "file: at /place: reason" and leaves `out` at the defaults.
    static bool Load(const std::filesystem::path& file, NavigationSettings& out, std::string& error);
};

}  // namespace sky
