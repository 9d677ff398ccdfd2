/*
 * Recycles projectile copies by keeping one list of idle copies per template. Spawn takes a copy
 * from its template's list or instantiates a new one and notes the template in its
 * ProjectileImpact, which passes it back to Release when the flight ends. The pool's object is
 * created by the first Spawn; Release makes none.
 */
#include "game/characters/ProjectilePool.h"

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/ProjectileImpact.h"

namespace sky::game {

Ref<ProjectilePool> ProjectilePool::instance_;

ProjectilePool& ProjectilePool::Get() {
    if (!instance_) instance_ = &GameObject::Create("ProjectilePool").AddComponent<ProjectilePool>();
    return *instance_;
}

// Matches by template address and adds an empty list for a new template. That addition can move
// the lists, so a returned reference must not be kept across another call.
std::vector<Ref<GameObject>>& ProjectilePool::IdleOf(const Template* prefab) {
    for (auto& [kind, copies] : idle_)
        if (kind == prefab) return copies;
    return idle_.emplace_back(prefab, std::vector<Ref<GameObject>>()).second;
}

GameObject* ProjectilePool::Spawn(Template& prefab, const glm::vec3& position, const glm::quat& rotation) {
    std::vector<Ref<GameObject>>& idle = Get().IdleOf(&prefab);
    while (!idle.empty()) {
        Ref<GameObject> kept = idle.back();
        idle.pop_back();
        if (!kept) continue;  // removed by something else meanwhile (a scene clean-up)
        kept->GetTransform().SetPositionAndRotation(position, rotation);
        // The body still has the velocities of its last flight, which would add to the new one.
        if (Rigidbody* body = kept->GetComponent<Rigidbody>()) {
            body->SetVelocity(glm::vec3(0));
            body->SetAngularVelocity(glm::vec3(0));
        }
        // Activated last, so that the impact's OnEnable restarts its countdown with the copy
        // already in place.
        kept->SetActive(true);
        return kept.Get();
    }
    GameObject* copy = prefab.Instantiate(position, rotation);
    if (!copy) return nullptr;
    if (auto* impact = copy->GetComponent<ProjectileImpact>()) impact->pool = &prefab;
    return copy;
}

void ProjectilePool::Release(GameObject& copy, const Template* prefab) {
    if (!instance_ || !prefab) {
        sky::Destroy(&copy);
        return;
    }
    copy.SetActive(false);
    instance_->IdleOf(prefab).emplace_back(&copy);
}

// Includes references whose object has since been destroyed; Spawn discards those as it meets
// them.
size_t ProjectilePool::GetIdleCount() const {
    size_t n = 0;
    for (const auto& entry : idle_)
        n += entry.second.size();
    return n;
}

SKY_REGISTER(ProjectilePool, sky::Component) {
    type.ReadOnly("idleCount", &ProjectilePool::GetIdleCount);
}

}  // namespace sky::game
