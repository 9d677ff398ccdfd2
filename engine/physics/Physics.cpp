/*
 * Forwards the static calls of game code to the current physics world, which is looked up anew on
 * each call. Ray, sphere and overlap queries go on to the world's query object, while gravity and
 * the ignore settings go to the world itself. No state is kept here, so the settings belong to the
 * world and not to this class.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // The hit goes in as a pointer, so one query serves the overloads with and without a result.
    return PhysicsWorld::Get().GetQueries().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // Null means that the caller wants only the yes or no.
    return PhysicsWorld::Get().GetQueries().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().GetQueries().Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    // A new list for each call; the overload below reuses the caller's list instead.
    std::vector<RaycastHit> hits;
    PhysicsWorld::Get().GetQueries().RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
    return hits;
}

size_t Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld::Get().GetQueries().RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
    // Read after the query has filled the list, so it counts this query's hits only.
    return hits.size();
}

size_t Physics::RaycastBatch(std::span<const RaycastCommand> commands, std::span<RaycastHit> hits) {
    // Results match commands by position, so both spans must stay alive and in order during the
    // call.
    return PhysicsWorld::Get().GetQueries().RaycastBatch(commands, hits);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().GetQueries().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().GetQueries().OverlapSphere(center, radius, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Goes through the world, not straight to the pair rules, because a contact that exists now
    // has to end too.
    PhysicsWorld::Get().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return PhysicsWorld::Get().IsCollisionIgnored(a, b);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // A plain read of the layer table, whereas the change above goes through the world.
    return PhysicsWorld::Get().GetLayers().IsIgnored(layerA, layerB);
}

glm::vec3 Physics::GetGravity() {
    return PhysicsWorld::Get().GetGravity();
}
void Physics::SetGravity(const glm::vec3& gravity) {
    PhysicsWorld::Get().SetGravity(gravity);
}
bool Physics::GetQueriesHitTriggers() {
    return PhysicsWorld::Get().GetQueries().GetHitsTriggers();
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Get().GetQueries().SetHitsTriggers(hit);
}

}  // namespace sky
