/*
 * Answers nearest-point, path and ray queries by first snapping world points to Detour polygons,
 * then running Detour's search from there. Nothing is found until Open succeeds, and Close brings
 * back the state in which the queries return early. They share one filter, and paths and rays also
 * share scratch arrays, so two queries on the same object must not overlap in time.
 */
#include "engine/navigation/NavMeshQueries.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/foundation/WorldLimits.h"
#include "engine/navigation/NavigationInternals.h"

namespace sky {

// Detour filters on polygon flags, not areas, so the mask is translated: mask 5 (bits 0 and 2) ORs
// the flags of areas 0 and 2.
uint16_t NavMeshQueries::Detour::IncludeFlags(int mask) const {
    uint16_t flags = 0;
    for (int i = 0; i < NavigationSettings::kAreaCount; ++i)
        if (mask & (1 << i)) flags |= areaFlags[static_cast<size_t>(i)];
    return flags;
}

// The result refers to the shared member, so a later call with another mask changes the filter an
// earlier caller still holds.
const dtQueryFilter& NavMeshQueries::Detour::FilterFor(int mask) {
    // Queries come in runs with one mask; the flags of the last one are kept.
    if (mask != filterMask) {
        filter.setIncludeFlags(IncludeFlags(mask));
        filterMask = mask;
    }
    return filter;
}

int NavMeshQueries::Detour::AreaOf(dtPolyRef ref) const {
    unsigned char area = 0;
    return dtStatusSucceed(mesh->detour.getPolyArea(ref, &area)) ? area : 0;
}

// Detour succeeds with ref 0 when the box holds no matching polygon, so status and ref are both
// checked; `out` is written only when a polygon is found.
dtPolyRef NavMeshQueries::Detour::Nearest(const glm::vec3& point, const glm::vec3& extents,
                                          const dtQueryFilter& f, glm::vec3& out) const {
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(DetourVec(point), DetourVec(extents), &f, &ref, nearest)))
        return 0;
    if (ref) out = GlmVec(nearest);
    return ref;
}

dtPolyRef NavMeshQueries::Detour::PathEnd(const glm::vec3& target, const glm::vec3& extents,
                                          const dtQueryFilter& f, glm::vec3& out, bool& onMesh) const {
    onMesh = true;
    if (dtPolyRef ref = Nearest(target, extents, f, out)) return ref;
    onMesh = false;
    // Distance per axis to the farther side of the baked box, so a box of this half size covers
    // the whole mesh. With extents (1, 2, 1) and reach (50, 10, 50) the searches use (4, 8, 4),
    // (16, 10, 16) and (50, 10, 50). Extents must be above 0, as Validate demands, or multiplying
    // would never end the loop.
    const glm::vec3 reach = glm::max(glm::abs(target - boundsMin), glm::abs(target - boundsMax));
    glm::vec3 ext = extents;
    while (ext.x < reach.x || ext.y < reach.y || ext.z < reach.z) {
        ext = glm::min(ext * 4.0f, reach);
        if (dtPolyRef ref = Nearest(target, ext, f, out)) return ref;
    }
    return 0;
}

NavMeshQueries::NavMeshQueries(const NavigationSettings& settings)
    : settings_(settings), detour_(std::make_unique<Detour>()) {}

NavMeshQueries::~NavMeshQueries() = default;

// `mesh` must not be null: it is dereferenced to set up the query. The old mesh is closed first,
// which also clears the filter built from its flags.
bool NavMeshQueries::Open(NavMeshBaker::MeshPtr mesh, const NavMeshBaker::AreaFlags& areaFlags,
                          const glm::vec3& low, const glm::vec3& high) {
    Close();
    Detour& d = *detour_;
    d.mesh = std::move(mesh);
    d.areaFlags = areaFlags;
    d.boundsMin = low;
    d.boundsMax = high;
    d.query.reset(dtAllocNavMeshQuery());
    if (d.query && dtStatusSucceed(d.query->init(&d.mesh->detour, Detour::kQueryNodes))) return true;
    Close();
    return false;
}

void NavMeshQueries::Close() {
    Detour& d = *detour_;
    // The query points into the mesh, so it is released first.
    d.query.reset();
    d.mesh.reset();
    d.areaFlags.fill(0);
    // Flags and filterMask are reset together; otherwise the same mask after a new bake would keep
    // flags from the old areaFlags. Area costs stay in the filter and carry over to the next mesh.
    d.filter.setIncludeFlags(0);
    d.filterMask = 0;
}

bool NavMeshQueries::HasMesh() const {
    return detour_->mesh != nullptr;
}

void NavMeshQueries::SetAreaCosts(const AreaCosts& costs) {
    for (int i = 0; i < NavigationSettings::kAreaCount; ++i)
        detour_->filter.setAreaCost(i, costs[static_cast<size_t>(i)]);
}

bool NavMeshQueries::SamplePosition(const glm::vec3& point, float maxDistance, int areaMask,
                                    NavMeshHit& hit) {
    hit = NavMeshHit{};
    Detour& d = *detour_;
    // Written as a negation so that a NaN distance is refused too.
    if (!d.query || !WorldLimits::Contains(point) || !(maxDistance > 0) || areaMask == 0) return false;
    glm::vec3 nearest;
    // Searching past the mesh finds nothing more, and keeps Detour's box finite.
    const glm::vec3 reach = glm::max(glm::abs(point - d.boundsMin), glm::abs(point - d.boundsMax)) + 1.0f;
    const dtPolyRef ref =
        d.Nearest(point, glm::min(glm::vec3(maxDistance), reach), d.FilterFor(areaMask), nearest);
    if (!ref) return false;
    const float distance = glm::distance(point, nearest);
    // The search covers a box, not a sphere: with maxDistance 2 its corners lie about 3.46 away.
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.distance = distance;
    hit.mask = 1 << d.AreaOf(ref);
    hit.hit = true;
    return true;
}

bool NavMeshQueries::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                                   NavMeshPath& path) {
    // Cleared before the checks, so each early return leaves PathInvalid and no corners.
    path.Clear();
    Detour& d = *detour_;
    if (!d.query || !WorldLimits::Contains(from) || !WorldLimits::Contains(to) || areaMask == 0) return false;
    const dtQueryFilter& filter = d.FilterFor(areaMask);
    glm::vec3 start, end;
    const dtPolyRef startRef = d.Nearest(from, settings_.queryExtents, filter, start);
    if (!startRef) return false;
    bool onMesh = false;
    const dtPolyRef endRef = d.PathEnd(to, settings_.queryExtents, filter, end, onMesh);
    if (!endRef) return false;
    int count = 0;
    const dtStatus status = d.query->findPath(startRef, endRef, DetourVec(start), DetourVec(end), &filter,
                                              d.polys.data(), &count, Detour::kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const dtPolyRef last = d.polys[static_cast<size_t>(count - 1)];
    // When the end cannot be reached, findPath still succeeds with a route to the closest polygon
    // it found. The end point is moved onto that polygon so the corners stay within the route.
    if (last != endRef) {
        float closest[3];
        if (dtStatusSucceed(d.query->closestPointOnPoly(last, DetourVec(end), closest, nullptr)))
            end = GlmVec(closest);
    }
    int corners = 0;
    d.query->findStraightPath(DetourVec(start), DetourVec(end), d.polys.data(), count, d.corners.data(),
                              d.cornerFlags.data(), d.cornerRefs.data(), &corners, Detour::kMaxCorners);
    path.corners.reserve(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i)
        path.corners.push_back(GlmVec(&d.corners[static_cast<size_t>(i) * 3]));
    // Both conditions matter: a widened search may find an end polygon that is reached, yet it is
    // not where the caller asked to go.
    path.status = onMesh && last == endRef ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool NavMeshQueries::Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    Detour& d = *detour_;
    if (!d.query || !WorldLimits::Contains(from) || !WorldLimits::Contains(to) || areaMask == 0) return false;
    const dtQueryFilter& filter = d.FilterFor(areaMask);
    glm::vec3 start;
    const dtPolyRef startRef = d.Nearest(from, settings_.queryExtents, filter, start);
    if (!startRef) return false;
    float t = 0;
    float normal[3] = {0, 0, 0};
    int count = 0;
    if (dtStatusFailed(d.query->raycast(startRef, DetourVec(start), DetourVec(to), &filter, &t, normal,
                                        d.polys.data(), &count, Detour::kMaxPathPolys)) ||
        count == 0)
        return false;
    // Detour sets t to the largest float when no wall is met, so only values up to 1 are hits. The
    // fraction runs from the snapped start: from x = 0 to x = 8, t = 0.25 stops at x = 2.
    const bool blocked = t <= 1.0f;
    glm::vec3 at = blocked ? start + (to - start) * t : to;
    // Detour's ray ignores height, so y is taken from the last polygon crossed, or stays as
    // computed if that fails.
    float height = at.y;
    if (dtStatusSucceed(
            d.query->getPolyHeight(d.polys[static_cast<size_t>(count - 1)], DetourVec(at), &height)))
        at.y = height;
    hit.position = at;
    hit.distance = glm::distance(start, at);
    hit.mask = 1 << d.AreaOf(d.polys[static_cast<size_t>(count - 1)]);
    if (blocked) hit.normal = GlmVec(normal);
    hit.hit = blocked;
    // An unblocked ray returns false, but position, distance and mask are still filled in for its
    // end.
    return blocked;
}

}  // namespace sky
