/*
 * Chooses and holds a lock target by tag, life and distance, and offers a separate search for a
 * target in front. SetLockOn only flips the switch; Update then finds the target and replaces it
 * once it stops being valid. Target changes go through SetTarget, which keeps the animator's
 * strafing flag in step. The search in front shares the IsLockable test but neither reads nor
 * changes the lock.
 */
#include "kits/character/LockOn.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "kits/character/CharacterAnimator.h"
#include "kits/character/HealthController.h"

namespace sky::character {

void LockOn::SetLockOn(bool on) {
    // Asking for the lock while inactive leaves it off. Switching off drops the target at once,
    // while switching on waits for the next Update to pick one.
    lockedOn_ = on && IsActiveAndEnabled();
    if (!lockedOn_) SetTarget(nullptr);
}

bool LockOn::IsLockable(const GameObject& candidate) const {
    if (&candidate == &GetGameObject() || !candidate.IsActiveInHierarchy() || candidate.IsDestroying())
        return false;
    if (!candidate.CompareTag(targetTag)) return false;
    // An object without health stays lockable; only a dead one is ruled out.
    const HealthController* health = candidate.GetComponentInChildren<HealthController>();
    return !health || !health->IsDead();
}

// Measures in a straight line, height included, unlike FindTargetInFront: an enemy 12 away on the
// ground and 9 up is at 15, just within the default range.
bool LockOn::IsValidTarget(const GameObject& candidate) const {
    return IsLockable(candidate) &&
           glm::distance(candidate.GetTransform().GetPosition(), GetTransform().GetPosition()) <= range;
}

GameObject* LockOn::FindTargetInFront(float maxDistance, float maxAngle) const {
    const Transform& self = GetTransform();
    const glm::vec3 here = self.GetPosition();
    glm::vec3 facing = self.GetForward();
    facing.y = 0;
    // Facing straight up or down leaves no level direction, and normalizing it would divide by
    // almost zero.
    if (glm::dot(facing, facing) < 1e-6f) return nullptr;
    facing = glm::normalize(facing);
    // Comparing cosines avoids an acos per candidate. For 70 degrees the limit is about 0.34: a
    // target 60 degrees off has 0.5 and passes, one 80 degrees off has 0.17 and fails.
    const float minCos = std::cos(glm::radians(std::clamp(maxAngle, 0.f, 180.f)));
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (GameObject* candidate : GameObject::FindGameObjectsWithTag(targetTag)) {
        if (!IsLockable(*candidate)) continue;
        glm::vec3 to = candidate->GetTransform().GetPosition() - here;
        to.y = 0;
        const float d = glm::length(to);
        if (d > maxDistance) continue;
        // Standing on top of us counts as in front: there is no direction to be wrong about.
        if (d > 1e-3f && glm::dot(to / d, facing) < minCos) continue;
        if (!best || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

void LockOn::Update() {
    if (!lockedOn_) return;
    // A valid target is kept even when another comes nearer, so the lock does not jump between
    // enemies.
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
    // With no candidate this stores null but leaves the lock on, so the search runs again next
    // Update.
    SetTarget(best);
}

void LockOn::SetTarget(GameObject* target) {
    target_ = target;
    CharacterAnimator::SetBool(GetComponentInChildren<Animator>(), CharacterAnimator::kIsStrafing,
                               target != nullptr);
}

void LockOn::OnDisable() {
    // Cleared as well as the target, so enabling the component again does not resume the lock.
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
