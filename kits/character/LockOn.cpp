#include "kits/character/LockOn.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Register.h"
#include "kits/character/CharacterAnimator.h"
#include "kits/character/HealthController.h"

namespace sky::character {

void LockOn::SetLockOn(bool on) {
    lockedOn_ = on && IsActiveAndEnabled();
    if (!lockedOn_) SetTarget(nullptr);
}

bool LockOn::IsValidTarget(const GameObject& candidate) const {
    if (&candidate == &GetGameObject() || !candidate.IsActiveInHierarchy() || candidate.IsDestroying())
        return false;
    if (!candidate.CompareTag(targetTag)) return false;
    const HealthController* health = candidate.GetComponentInChildren<HealthController>();
    if (health && health->IsDead()) return false;
    return glm::distance(candidate.GetTransform().GetPosition(), GetTransform().GetPosition()) <= range;
}

void LockOn::Update() {
    if (!lockedOn_) return;
    if (const GameObject* current = target_.Get(); current && IsValidTarget(*current)) return;
    GameObject* best = nullptr;
    float bestDistance = 0;
    const glm::vec3 here = GetTransform().GetPosition();
    for (GameObject* candidate : GameObject::FindGameObjectsWithTag(targetTag)) {
        if (!IsValidTarget(*candidate)) continue;
        const float d = glm::distance(candidate->GetTransform().GetPosition(), here);
        if (!best || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    SetTarget(best);
}

void LockOn::SetTarget(GameObject* target) {
    target_ = target;
    CharacterAnimator::SetBool(GetComponentInChildren<Animator>(), CharacterAnimator::kIsStrafing,
                               target != nullptr);
}

void LockOn::OnDisable() {
    lockedOn_ = false;
    SetTarget(nullptr);
}

SKY_REGISTER(LockOn, sky::Component) {
    type.Field("targetTag", &LockOn::targetTag)
        .Field("range", &LockOn::range)
        .ReadOnly("isLockedOn", &LockOn::IsLockedOn)
        .Op("SetLockOn", &LockOn::SetLockOn)
        .Op("ToggleLockOn", &LockOn::ToggleLockOn);
}

}  // namespace sky::character
