#pragma once
// The Detour objects behind the navigation classes. Only the navigation sources (and their tests)
// and measurements beside Detour alone include this; everything else goes through the classes.
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <vector>

#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMeshBaker.h"
#include "engine/navigation/NavMeshQueries.h"
#include "engine/navigation/NavigationWorld.h"

namespace sky {

/// A baked navmesh.
struct NavMeshBaker::Mesh {
    dtNavMesh detour;
};

/// The mesh the queries run on, Detour's query object and the area filter of the last mask.
struct NavMeshQueries::Detour {
    static constexpr int kQueryNodes = 8192;
    static constexpr int kMaxPathPolys = 4096;
    static constexpr int kMaxCorners = 512;

    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };

    NavMeshBaker::MeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;
    int filterMask = 0;  // the mask `filter` is set up for
    NavMeshBaker::AreaFlags areaFlags{};
    /// Box of the baked geometry.
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    // Scratch space of the queries (and of the crowd's planning), kept between calls.
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> corners = std::vector<float>(kMaxCorners * 3);
    std::vector<unsigned char> cornerFlags = std::vector<unsigned char>(kMaxCorners);
    std::vector<dtPolyRef> cornerRefs = std::vector<dtPolyRef>(kMaxCorners);

    /// Polygon flags of the areas in `mask`.
    [[nodiscard]] uint16_t IncludeFlags(int mask) const;
    /// `filter`, set up for `mask`.
    const dtQueryFilter& FilterFor(int mask);
    /// Area of a polygon (0 for a stale ref).
    [[nodiscard]] int AreaOf(dtPolyRef ref) const;
    /// The polygon nearest `point` within `extents` (its nearest point in `out`), or 0.
    dtPolyRef Nearest(const glm::vec3& point, const glm::vec3& extents, const dtQueryFilter& f,
                      glm::vec3& out) const;
    /// The polygon a path to `target` should end in: near the target when it is on the mesh,
    /// else the nearest one found by searching wider and wider up to the whole mesh.
    dtPolyRef PathEnd(const glm::vec3& target, const glm::vec3& extents, const dtQueryFilter& f,
                      glm::vec3& out, bool& onMesh) const;
};

/// DetourCrowd and the agent area masks its query filters stand for.
struct NavCrowd::Detour {
    struct CrowdFree {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };

    std::unique_ptr<dtCrowd, CrowdFree> crowd;
    int capacity = 0;
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> masks{};
    int filterCount = 0;
    bool warnedFilters = false;
};

inline const float* DetourVec(const glm::vec3& v) {
    return &v.x;
}

inline glm::vec3 GlmVec(const float* p) {
    return {p[0], p[1], p[2]};
}

/// The world's baked Detour mesh, or nullptr.
inline const dtNavMesh* DetourNavMesh(const NavigationWorld& world) {
    const NavMeshBaker::MeshPtr& mesh = world.GetQueries().GetDetour().mesh;
    return mesh ? &mesh->detour : nullptr;
}

/// The crowd moving the world's agents, or nullptr.
inline dtCrowd* DetourCrowd(const NavigationWorld& world) {
    return world.GetCrowd().GetDetour().crowd.get();
}

}  // namespace sky
