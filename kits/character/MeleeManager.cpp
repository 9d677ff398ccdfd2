/*
 * Runs punches and kicks from the request to the damage. Both go through Attack, which checks that
 * the character may strike, pays the stamina, picks an aim target, lunges and sets the trigger,
 * then calls Hit at once or through the HitLater routine. The aim target chosen at the start is
 * kept in aimTarget_ and looked at afresh when the blow lands, so a target that moved is still
 * followed. Aiming only places the hit sphere; damage goes to whatever the sphere overlaps.
 */
#include "kits/character/MeleeManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/character/CharacterAnimator.h"
#include "kits/character/CharacterQueries.h"
#include "kits/character/GenericAction.h"
#include "kits/character/HealthController.h"
#include "kits/character/LockOn.h"
#include "kits/character/StaminaController.h"
#include "kits/character/Steering.h"
#include "kits/character/ThirdPersonController.h"

namespace sky::character {

void MeleeManager::Punch() {
    Attack(punch, punchReadyAt_);
}

void MeleeManager::Kick() {
    Attack(kick, kickReadyAt_);
}

// The caller passes its own ready time by reference, so punch and kick cool down separately. The
// checks all come before the stamina is spent, so a refused attack costs nothing and starts no
// cooldown.
void MeleeManager::Attack(const MeleeAttack& attack, double& readyAt) {
    if (!IsActiveAndEnabled() || Time::GameTime() < readyAt) return;
    const HealthController* health = GetComponent<HealthController>();
    if (health && health->IsDead()) return;
    if (GenericAction::IsCharacterBusy(GetGameObject(), nullptr)) return;
    StaminaController* stamina = GetComponent<StaminaController>();
    if (stamina && !stamina->HasStamina(attack.staminaCost)) return;
    if (stamina) stamina->ChangeStamina(-attack.staminaCost);
    readyAt = Time::GameTime() + attack.cooldown;
    // Must come before the lunge, which reads aimTarget_.
    aimTarget_ = ChooseAimTarget();
    LungeAtAim();
    CharacterAnimator::SetTrigger(GetComponentInChildren<Animator>(), attack.trigger);
    if (hitDelay > 0) {
        // Counted here so IsAttacking holds until HitLater resumes. An attack without a delay is
        // never counted.
        ++pendingHits_;
        StartRoutine(HitLater(hitDelay, attack.damage));
    } else {
        Hit(attack.damage);
    }
}

// Delay and damage are taken by value, so changing the attack's settings during the wait does not
// alter this blow.
Routine MeleeManager::HitLater(float delay, int damage) {
    co_await Wait{delay};
    --pendingHits_;
    Hit(damage);
}

// Needs an enabled LockOn even when nothing is locked, since the search in front is its method. A
// locked target beyond assistRange is passed over for that search rather than chased.
GameObject* MeleeManager::ChooseAimTarget() const {
    const LockOn* lockOn = GetComponent<LockOn>();
    if (!lockOn || !lockOn->IsActiveAndEnabled() || !(assistRange > 0)) return nullptr;
    if (GameObject* locked = lockOn->GetTarget()) {
        glm::vec3 to = locked->GetTransform().GetPosition() - GetTransform().GetPosition();
        to.y = 0;
        if (glm::length(to) <= assistRange) return locked;
    }
    return lockOn->FindTargetInFront(assistRange, assistAngle);
}

void MeleeManager::LungeAtAim() {
    const GameObject* target = aimTarget_.Get();
    ThirdPersonController* controller = GetComponent<ThirdPersonController>();
    if (!target || !controller) return;
    glm::vec3 to = target->GetTransform().GetPosition() - GetTransform().GetPosition();
    to.y = 0;
    const float distance = glm::length(to);
    // Far enough that the fist, hitRange ahead, would fall short of the target's middle.
    if (distance <= hitRange || distance < 1e-3f) return;
    // Pushes only by the shortfall: a target 2.5 away with hitRange 1.2 gives a push of 1.3.
    controller->Push(to / distance * (distance - hitRange));
}

// Aims, turns, places the sphere, then deals damage. Without an active aim target it strikes
// straight ahead at hitHeight.
void MeleeManager::Hit(int damage) {
    Transform& self = GetTransform();
    glm::vec3 forward = self.GetForward();
    glm::vec3 center = self.GetPosition() + self.GetUp() * hitHeight;
    if (const GameObject* target = aimTarget_.Get(); target && target->IsActiveInHierarchy()) {
        // The bounds' centre of a solid collider on the target's own object is preferred to its
        // pivot, which may sit at its feet.
        glm::vec3 middle = target->GetTransform().GetPosition();
        if (const Collider* shape = target->GetComponent<Collider>(); shape && !shape->IsTrigger())
            middle = shape->GetBounds().center;
        glm::vec3 to = middle - self.GetPosition();
        to.y = 0;
        // A target directly above or below gives no level direction, so the current facing is
        // kept.
        if (glm::dot(to, to) > 1e-6f) {
            forward = glm::normalize(to);
            // Turn to the blow at once; the controller keeps facing it while the attack lasts.
            const glm::quat facing = Steering::Heading(forward);
            // A body moved by physics is turned through the Rigidbody; otherwise the transform is
            // set directly.
            if (Rigidbody* body = GetComponent<Rigidbody>(); body && !body->isKinematic)
                body->MoveRotation(facing);
            else
                self.SetRotation(facing);
        }
        // With the pivot at height 0, hitHeight 1 and assistReach 0.8, the centre stays between
        // 0.2 and 1.8, so a middle at 2.5 is met at 1.8.
        center.y = std::clamp(middle.y, center.y - assistReach, center.y + assistReach);
    }
    aimTarget_ = nullptr;
    center += forward * hitRange;
    // Remembers healths rather than colliders, as one target may have several colliders inside the
    // sphere.
    std::vector<HealthController*> struck;
    for (Collider* collider :
         Physics::OverlapSphere(center, hitRadius, hitLayers, QueryTriggerInteraction::Ignore)) {
        if (!collider || CharacterQueries::BelongsTo(*collider, self)) continue;
        HealthController* target = CharacterQueries::HealthOf(*collider);
        if (!target || target->IsDead() || std::find(struck.begin(), struck.end(), target) != struck.end())
            continue;
        // A health higher up in our own hierarchy is ours, not a target.
        if (self.IsChildOf(target->GetTransform())) continue;
        struck.push_back(target);
        target->TakeDamage(damage, &GetGameObject());
        onHit.Invoke(&target->GetGameObject());
    }
}

void MeleeManager::OnDisable() {
    // A disabled manager lands no pending hit (the vehicle entry switches it off mid-swing).
    StopAllRoutines();
    // Stopped routines never reach their own decrement, so without this IsAttacking would stay
    // true.
    pendingHits_ = 0;
}

SKY_RECORD(MeleeAttack) {
    type.Field("damage", &MeleeAttack::damage)
        .Field("cooldown", &MeleeAttack::cooldown)
        .Field("staminaCost", &MeleeAttack::staminaCost)
        .Field("trigger", &MeleeAttack::trigger);
}

SKY_REGISTER(MeleeManager, sky::Component) {
    type.Field("punch", &MeleeManager::punch)
        .Field("kick", &MeleeManager::kick)
        .Field("hitDelay", &MeleeManager::hitDelay)
        .Field("hitRange", &MeleeManager::hitRange)
        .Field("hitRadius", &MeleeManager::hitRadius)
        .Field("hitHeight", &MeleeManager::hitHeight)
        .Field("hitLayers", &MeleeManager::hitLayers)
        .Field("assistRange", &MeleeManager::assistRange)
        .Field("assistAngle", &MeleeManager::assistAngle)
        .Field("assistReach", &MeleeManager::assistReach)
        .Field("onHit", &MeleeManager::onHit)
        .ReadOnly("isAttacking", &MeleeManager::IsAttacking)
        .Op("Punch", &MeleeManager::Punch)
        .Op("Kick", &MeleeManager::Kick);
}

}  // namespace sky::character
