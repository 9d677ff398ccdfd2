/*
 * Drives the animator's IK pass from a set of target transforms. Start finds the animator, and
 * each OnAnimatorIK call then writes weights and goals afresh from the current targets, so a
 * moving target is followed. Limbs are handled in one loop over paired lists; the head is handled
 * apart, since it has a point to look at but no rotation.
 */
#include "game/core/IkControll.h"

#include <iterator>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace sky::game {

void IkControll::Start() {
    animator = GetComponent<Animator>();
}

void IkControll::OnAnimatorIK(int /*layerIndex*/) {
    Animator* a = animator.Get();
    if (!a) return;
    constexpr AvatarIKGoal kLimbs[] = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                                       AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot};
    // Switched off, the weights are zeroed on every pass and not only on the change, so no earlier
    // state has to be remembered.
    if (!ikActive) {
        for (AvatarIKGoal goal : kLimbs) {
            a->SetIKPositionWeight(goal, 0);
            a->SetIKRotationWeight(goal, 0);
        }
        // The animator keeps a look-at until told otherwise, and it takes the head from head
        // tracking while it has weight: off, the head is let go.
        a->SetLookAtWeight(0);
        return;
    }
    // Must keep the order of kLimbs, because the index pairs them: i = 2 is the right foot in
    // both. Reordering one list alone would pin a limb to another limb's target.
    const Transform* targets[] = {rightHandObj.Get(), leftHandObj.Get(), rightFoot.Get(), leftFoot.Get()};
    for (size_t i = 0; i < std::size(kLimbs); ++i) {
        const Transform* target = targets[i];
        // An empty target skips its own limb only; the others are still pinned.
        if (!target) continue;
        a->SetIKPositionWeight(kLimbs[i], 1);
        a->SetIKRotationWeight(kLimbs[i], 1);
        a->SetIKPosition(kLimbs[i], target->GetPosition());
        a->SetIKRotation(kLimbs[i], target->GetRotation());
    }
    if (const Transform* look = headLookAt.Get()) {
        a->SetLookAtPosition(look->GetPosition());
        a->SetLookAtWeight(1);
    } else {
        a->SetLookAtWeight(0);
    }
}

SKY_REGISTER(IkControll, sky::Component) {
    type.Field("animator", &IkControll::animator)
        .Field("ikActive", &IkControll::ikActive)
        .Field("rightHandObj", &IkControll::rightHandObj)
        .Field("leftHandObj", &IkControll::leftHandObj)
        .Field("rightFoot", &IkControll::rightFoot)
        .Field("leftFoot", &IkControll::leftFoot)
        .Field("headLookAt", &IkControll::headLookAt);
}

}  // namespace sky::game
