/*
 * Moves a character along tagged walls by setting its transform directly while its rigidbody is
 * kinematic. Update either looks for a reason to grab, through TryEnterClimb, or hands the frame
 * to Climb, which moves, climbs over the top or lets go at the ground. FindWall decides whether
 * there is a wall at all, and Cling sets distance and facing from its hit. Every way out goes
 * through ExitClimb, which gives the rigidbody back the settings saved on entry.
 */
#include "kits/character/FreeClimb.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/character/CharacterAnimator.h"
#include "kits/character/CharacterQueries.h"
#include "kits/character/HealthController.h"
#include "kits/character/Steering.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/character/ThirdPersonInput.h"

namespace sky::character {
namespace {

constexpr glm::vec3 kUp{0, 1, 0};
/// Input shorter than this counts as none.
constexpr float kDeadZone = 0.1f;
/// How far below the feet the ground is looked for while climbing down.
constexpr float kGroundReach = 0.15f;

}  // namespace

bool FreeClimb::FindWall(const glm::vec3& pivot, float height, RaycastHit& hit) const {
    // The ray follows the character's own forward, so facing decides what can be grabbed. On a
    // false result `hit` may hold an untagged surface and must not be used.
    const Transform& self = GetTransform();
    if (!CharacterQueries::Raycast(pivot + kUp * height, self.GetForward(), detectDistance, climbLayers, self,
                                   hit))
        return false;
    return hit.collider->CompareTag(climbTag) || (hit.gameObject && hit.gameObject->CompareTag(climbTag));
}

bool FreeClimb::TryEnterClimb() {
    if (climbing_) return true;
    if (!IsActiveAndEnabled()) return false;
    const HealthController* health = GetComponent<HealthController>();
    if (health && health->IsDead()) return false;
    RaycastHit hit;
    if (!FindWall(GetTransform().GetPosition(), chestHeight, hit)) return false;
    climbing_ = true;
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        // Saved only on a fresh grab: the early return above keeps a second call from overwriting
        // these with the climbing values, which ExitClimb would then restore.
        wasKinematic_ = body->isKinematic;
        usedGravity_ = body->useGravity;
        body->SetVelocity(glm::vec3(0));
        body->isKinematic = true;
        body->useGravity = false;
    }
    Cling(hit);
    CharacterAnimator::SetBool(GetComponentInChildren<Animator>(), CharacterAnimator::kIsClimbing, true);
    onEnterClimb.Invoke();
    return true;
}

void FreeClimb::ExitClimb() {
    if (!climbing_) return;
    // Cleared before the event, so a listener that calls ExitClimb again returns at once.
    climbing_ = false;
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->isKinematic = wasKinematic_;
        body->useGravity = usedGravity_;
        body->SetVelocity(glm::vec3(0));
    }
    Animator* animator = GetComponentInChildren<Animator>();
    CharacterAnimator::SetBool(animator, CharacterAnimator::kIsClimbing, false);
    CharacterAnimator::SetFloat(animator, CharacterAnimator::kClimbHorizontal, 0);
    CharacterAnimator::SetFloat(animator, CharacterAnimator::kClimbVertical, 0);
    onExitClimb.Invoke();
}

void FreeClimb::Cling(const RaycastHit& chestHit) {
    // The normal points away from the wall, so its opposite, flattened, is the way to face. On a
    // nearly level surface almost nothing is left after flattening and the old rotation stays.
    glm::vec3 facing = -chestHit.normal;
    facing.y = 0;
    Transform& self = GetTransform();
    if (glm::dot(facing, facing) > 1e-6f) self.SetRotation(Steering::Heading(facing));
    // Only x and z are used, so height is the caller's to set. A wall face at x = 5 with normal
    // (-1, 0, 0) and an offset of 0.4 puts the pivot at x = 4.6.
    const glm::vec3 toWall = chestHit.point + chestHit.normal * wallOffset;
    self.SetPosition({toWall.x, self.GetPosition().y, toWall.z});
}

void FreeClimb::Update() {
    const ThirdPersonInput* input = GetComponent<ThirdPersonInput>();
    if (!climbing_) {
        const bool held = input && input->IsActiveAndEnabled() && input->IsClimbHeld();
        const ThirdPersonController* tpc = GetComponent<ThirdPersonController>();
        const bool jumpingAtIt = climbWhenJumping && tpc && tpc->IsActiveAndEnabled() && tpc->IsJumping() &&
                                 tpc->GetInput().y > kDeadZone;
        if (held || jumpingAtIt) TryEnterClimb();
        return;
    }
    // TryEnterClimb refuses the dead as well, so a held climb key does not grab the wall again
    // next frame.
    if (const HealthController* health = GetComponent<HealthController>(); health && health->IsDead()) {
        ExitClimb();
        return;
    }
    Climb(Time::DeltaTime());
}

void FreeClimb::Climb(float dt) {
    const ThirdPersonInput* input = GetComponent<ThirdPersonInput>();
    const glm::vec2 move = input && input->IsActiveAndEnabled() ? input->GetMoveInput() : glm::vec2(0);
    Animator* animator = GetComponentInChildren<Animator>();
    CharacterAnimator::SetFloat(animator, CharacterAnimator::kClimbHorizontal, move.x);
    CharacterAnimator::SetFloat(animator, CharacterAnimator::kClimbVertical, move.y);

    Transform& self = GetTransform();
    const glm::vec3 here = self.GetPosition();
    RaycastHit hit;
    // The head ray is tried only on upward input, so a character resting at the top edge stays
    // there instead of going over by itself.
    if (move.y > kDeadZone && !FindWall(here, headHeight, hit)) {
        ClimbOver();
        return;
    }
    const glm::vec3 next = here + (self.GetRight() * move.x + kUp * move.y) * climbSpeed * dt;
    if (move.y < -kDeadZone) {
        RaycastHit ground;
        // Starts 0.15 above the feet's next position and reaches 0.15 below it, so ground that
        // this step would sink slightly into can still be met.
        if (CharacterQueries::Raycast(next + kUp * kGroundReach, -kUp, 2 * kGroundReach,
                                      Physics::kDefaultRaycastLayers, self, ground)) {
            ExitClimb();
            return;
        }
    }
    // Past a side edge the wall is gone: stay at the edge.
    if (!FindWall(next, chestHeight, hit)) return;
    // Height first, since Cling keeps the current y. The sideways part of the step comes from the
    // hit, whose ray started at `next`.
    self.SetPosition({here.x, next.y, here.z});
    Cling(hit);
}

void FreeClimb::ClimbOver() {
    Transform& self = GetTransform();
    const glm::vec3 forward = self.GetForward();
    // With the defaults this is 2.3 above the pivot and 1.0 ahead, which is 0.6 past the wall's
    // face. The ray down is 2.8 long and so ends 0.5 below the pivot; if it meets nothing, the
    // character is put 1.8 up, at head height.
    const glm::vec3 above =
        self.GetPosition() + kUp * (headHeight + 0.5f) + forward * (wallOffset + climbOverDistance);
    RaycastHit top;
    const bool landed = CharacterQueries::Raycast(above, -kUp, headHeight + 1, climbLayers, self, top);
    self.SetPosition(landed ? top.point : above - kUp * 0.5f);
    CharacterAnimator::SetTrigger(GetComponentInChildren<Animator>(), CharacterAnimator::kClimbUp);
    ExitClimb();
}

void FreeClimb::OnDisable() {
    // Without this a component switched off in mid-climb would leave the body kinematic and
    // without gravity.
    ExitClimb();
}

SKY_REGISTER(FreeClimb, sky::Component) {
    type.Field("climbTag", &FreeClimb::climbTag)
        .Field("climbLayers", &FreeClimb::climbLayers)
        .Field("climbSpeed", &FreeClimb::climbSpeed)
        .Field("detectDistance", &FreeClimb::detectDistance)
        .Field("chestHeight", &FreeClimb::chestHeight)
        .Field("headHeight", &FreeClimb::headHeight)
        .Field("wallOffset", &FreeClimb::wallOffset)
        .Field("climbOverDistance", &FreeClimb::climbOverDistance)
        .Field("climbWhenJumping", &FreeClimb::climbWhenJumping)
        .Field("onEnterClimb", &FreeClimb::onEnterClimb)
        .Field("onExitClimb", &FreeClimb::onExitClimb)
        .ReadOnly("isClimbing", &FreeClimb::IsClimbing)
        .Op("TryEnterClimb", &FreeClimb::TryEnterClimb)
        .Op("ExitClimb", &FreeClimb::ExitClimb);
}

}  // namespace sky::character
