/*
 * Builds common physics objects in code, the richer ones layered on the simpler: the ground is a
 * box plus a tag and a navmesh source, and a flyer is a ball plus a tag and a velocity. A change
 * to a base builder therefore reaches the ones above it.
 */
#include "support/Builders.h"

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/SphereCollider.h"

namespace sky::test {

BoxCollider& MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size, bool trigger,
                     int layer) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition(position);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
}

GameObject& MakeGround(float size, const glm::vec3& center) {
    // The box is 1 thick, so its centre sits half a unit below the surface: center.y = 0 gives a
    // box from -1 to 0.
    GameObject& go = MakeBox("Ground", center - glm::vec3(0, 0.5f, 0), {size, 1, size}).GetGameObject();
    go.SetTag("Ground");
    // Must match the box size above, or the navmesh and the collider would disagree about the
    // ground.
    go.AddComponent<NavMeshSource>().size = glm::vec3(size, 1, size);
    return go;
}

Rigidbody& MakeBall(const std::string& name, const glm::vec3& position, float radius, float mass,
                    bool gravity) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    auto& rb = go.AddComponent<Rigidbody>();
    rb.mass = mass;
    rb.useGravity = gravity;
    go.AddComponent<SphereCollider>().SetRadius(radius);
    return rb;
}

Rigidbody& MakeFlyer(const std::string& tag, const glm::vec3& from, const glm::vec3& velocity, float radius) {
    Rigidbody& body = MakeBall(tag, from, radius, 1, false);
    body.GetGameObject().SetTag(tag);
    body.SetVelocity(velocity);
    return body;
}

}  // namespace sky::test
