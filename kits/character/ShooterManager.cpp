/*
 * Fires single instant shots: Shoot checks that the character may fire, casts one ray, damages the
 * living target it meets and reports the result through onShot. The last hit state records what
 * the ray met, living or not, and is renewed by each shot fired.
 */
#include "kits/character/ShooterManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "kits/character/CharacterAnimator.h"
#include "kits/character/CharacterQueries.h"
#include "kits/character/GenericAction.h"
#include "kits/character/HealthController.h"

namespace sky::character {

// True means a shot was fired, not that it hit. A refused call changes nothing, so the cooldown
// and last hit stay as they were.
bool ShooterManager::Shoot() {
    if (!IsActiveAndEnabled() || Time::GameTime() < readyAt_) return false;
    const HealthController* own = GetComponent<HealthController>();
    if (own && own->IsDead()) return false;
    if (GenericAction::IsCharacterBusy(GetGameObject(), nullptr)) return false;
    // With an interval of 0.25, a shot at 10.0 blocks the next until 10.25.
    readyAt_ = Time::GameTime() + fireInterval;
    CharacterAnimator::SetTrigger(GetComponentInChildren<Animator>(), CharacterAnimator::kShoot);

    const Transform& self = GetTransform();
    // Fallback aim from the character itself, used when camera aiming is off or there is no main
    // camera. Otherwise the ray goes through the middle of the view.
    Ray ray{self.GetPosition() + self.GetUp() * aimHeight, self.GetForward()};
    if (const Camera* cam = aimFromCamera ? Camera::GetMain() : nullptr)
        ray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    RaycastHit hit;
    lastHit_ = CharacterQueries::Raycast(ray.origin, ray.direction, range, shootLayers, self, hit);
    HealthController* target = nullptr;
    // A miss leaves lastHitPoint_ at its old value, so it is only current while HasLastHit is
    // true.
    if (lastHit_) {
        lastHitPoint_ = hit.point;
        target = CharacterQueries::HealthOf(*hit.collider);
        // Dead targets and a health higher up in the shooter's own hierarchy take no damage,
        // though the point still counts as hit.
        if (target && (target->IsDead() || self.IsChildOf(target->GetTransform()))) target = nullptr;
    }
    if (target) target->TakeDamage(damage, &GetGameObject());
    // Sent for each shot, after the damage; null means nothing was hurt.
    onShot.Invoke(target ? &target->GetGameObject() : nullptr);
    return true;
}

SKY_REGISTER(ShooterManager, sky::Component) {
    type.Field("range", &ShooterManager::range)
        .Field("damage", &ShooterManager::damage)
        .Field("shootLayers", &ShooterManager::shootLayers)
        .Field("fireInterval", &ShooterManager::fireInterval)
        .Field("aimFromCamera", &ShooterManager::aimFromCamera)
        .Field("aimHeight", &ShooterManager::aimHeight)
        .Field("onShot", &ShooterManager::onShot)
        .ReadOnly("hasLastHit", &ShooterManager::HasLastHit)
        .ReadOnly("lastHitPoint", &ShooterManager::GetLastHitPoint)
        .Op("Shoot", &ShooterManager::Shoot);
}

}  // namespace sky::character
