#pragma once
#include <glm/vec3.hpp>

#include <array>
#include <memory>

#include "engine/navigation/NavMeshBaker.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSettings.h"

namespace sky {

/// Nearest-point, path and surface-ray queries on the baked navmesh, through the area filter the
/// crowd's filters start from. Without a mesh every query finds nothing.
class NavMeshQueries {
public:
    /// Detour's mesh, query and filter (see NavigationInternals.h).
    struct Detour;
    /// Path cost per unit length of each area.
    using AreaCosts = std::array<float, NavigationSettings::kAreaCount>;

    /// Searches the box of `settings.queryExtents` (the world's settings, which outlive this)
    /// around query points for the mesh.
    explicit NavMeshQueries(const NavigationSettings& settings);
    ~NavMeshQueries();
    NavMeshQueries(const NavMeshQueries&) = delete;
    NavMeshQueries& operator=(const NavMeshQueries&) = delete;

    /// Queries `mesh`, baked with `areaFlags` from geometry within `low`..`high`, from now on.
    /// False (and no mesh) when Detour's query cannot be set up.
    bool Open(NavMeshBaker::MeshPtr mesh, const NavMeshBaker::AreaFlags& areaFlags, const glm::vec3& low,
              const glm::vec3& high);
    /// Drops the mesh.
    void Close();
    [[nodiscard]] bool HasMesh() const;
    /// Costs the queries (and crowd filters set up from now on) walk by.
    void SetAreaCosts(const AreaCosts& costs);

    /// See NavMesh::SamplePosition.
    bool SamplePosition(const glm::vec3& point, float maxDistance, int areaMask, NavMeshHit& hit);
    /// See NavMesh::CalculatePath.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshPath& path);
    /// See NavMesh::Raycast.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshHit& hit);

    /// Detour's side, for the crowd and for measurements.
    [[nodiscard]] Detour& GetDetour() const { return *detour_; }

private:
    const NavigationSettings& settings_;
    std::unique_ptr<Detour> detour_;
};

}  // namespace sky
