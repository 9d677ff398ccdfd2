/*
 * Static entry points that forward navmesh queries and area settings to the NavigationWorld. Each
 * first asks TryGet whether a world exists; without one, queries return false, lookups return a
 * default and setting a cost does nothing.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavigationWorld.h"

namespace sky {

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, int areaMask, NavMeshHit& hit) {
    // Reset before the world check, so a call without a world leaves no earlier result in the
    // caller's hit.
    hit = NavMeshHit{};
    return NavigationWorld::TryGet() &&
           NavigationWorld::Get().GetQueries().SamplePosition(point, maxDistance, areaMask, hit);
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshPath& path) {
    path.Clear();
    return NavigationWorld::TryGet() && NavigationWorld::Get().GetQueries().CalculatePath(from, to, areaMask, path);
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    return NavigationWorld::TryGet() && NavigationWorld::Get().GetQueries().Raycast(from, to, areaMask, hit);
}

int NavMesh::GetAreaFromName(std::string_view name) {
    return NavigationWorld::TryGet() ? NavigationWorld::Get().GetAreaFromName(name) : -1;
}

float NavMesh::GetAreaCost(int area) {
    return NavigationWorld::TryGet() ? NavigationWorld::Get().GetAreaCost(area) : 1.0f;
}

void NavMesh::SetAreaCost(int area, float cost) {
    if (NavigationWorld::TryGet()) NavigationWorld::Get().SetAreaCost(area, cost);
}

}  // namespace sky
