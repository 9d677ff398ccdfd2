/*
 * Merges keyboard and mouse input with values set by on-screen controls and hands the result on
 * once per frame. Update works out move, sprint, climb and jump, passes move, sprint and jump to
 * the ThirdPersonController, then triggers lock-on, attack and kick on the other components of the
 * object. Climb is only stored, to be read through IsClimbHeld. Move and sprint set from outside
 * last until changed, while jump and attack requests are flags that the next Update uses up.
 */
#include "kits/character/ThirdPersonInput.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/input/Input.h"
#include "kits/character/ItemManager.h"
#include "kits/character/LockOn.h"
#include "kits/character/MeleeManager.h"
#include "kits/character/ShooterManager.h"
#include "kits/character/ThirdPersonController.h"

namespace sky::character {

void ThirdPersonInput::SetMoveInput(const glm::vec2& move) {
    // NaN or infinity counts as no input; NaN would slip past the length test in Update, since
    // comparing it with 1 gives false.
    externalMove_ = std::isfinite(move.x) && std::isfinite(move.y) ? move : glm::vec2(0);
}

void ThirdPersonInput::SetSprintInput(bool sprint) {
    externalSprint_ = sprint;
}

void ThirdPersonInput::RequestJump() {
    // Switched off (the hero in a vehicle seat) it takes nothing that would fire once it is back.
    if (IsEnabled()) jumpRequested_ = true;
}

void ThirdPersonInput::RequestAttack() {
    if (IsEnabled()) attackRequested_ = true;
}

void ThirdPersonInput::Update() {
    // Both requests are cleared before lockInput is looked at, so one made during a lock is
    // dropped instead of firing at the unlock.
    const bool jumpAsked = std::exchange(jumpRequested_, false);
    const bool attackAsked = std::exchange(attackRequested_, false);
    if (lockInput) {
        move_ = glm::vec2(0);
        sprint_ = climb_ = false;
    } else {
        move_ = glm::vec2(Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis)) + externalMove_;
        // Two keys at once give (1, 1), length 1.41, which becomes (0.71, 0.71); shorter vectors
        // keep their length.
        if (glm::length(move_) > 1) move_ = glm::normalize(move_);
        sprint_ = Input::GetKey(sprintKey) || externalSprint_;
        climb_ = Input::GetKey(climbKey);
    }
    const bool jump = !lockInput && (jumpAsked || Input::GetKeyDown(jumpKey));

    if (ThirdPersonController* tpc = GetComponent<ThirdPersonController>(); tpc && tpc->IsEnabled()) {
        tpc->SetInput(move_);
        tpc->SetSprint(sprint_);
        if (jump) tpc->Jump();
    }
    // By now the controller has been given zeros; it keeps its last input, so returning earlier
    // would let the old movement run on through the lock.
    if (lockInput) return;
    if (Input::GetKeyDown(lockOnKey))
        if (LockOn* lockOn = GetComponent<LockOn>()) lockOn->ToggleLockOn();
    if (attackAsked || Input::GetKeyDown(punchKey)) Attack();
    if (Input::GetKeyDown(kickKey))
        if (MeleeManager* melee = GetComponent<MeleeManager>()) melee->Kick();
}

void ThirdPersonInput::Attack() {
    const ItemManager* inventory = GetComponent<ItemManager>();
    ShooterManager* shooter = GetComponent<ShooterManager>();
    if (shooter && shooter->IsActiveAndEnabled() && inventory && inventory->GetEquippedIndex(0) >= 0) {
        // During an equipment change the press is swallowed; it does not fall through to a punch.
        if (!inventory->IsChangingEquipment()) shooter->Shoot();
        return;
    }
    if (MeleeManager* melee = GetComponent<MeleeManager>()) melee->Punch();
}

void ThirdPersonInput::OnDisable() {
    jumpRequested_ = attackRequested_ = false;
    move_ = glm::vec2(0);
    sprint_ = climb_ = false;
    if (ThirdPersonController* tpc = GetComponent<ThirdPersonController>()) {
        tpc->SetInput(glm::vec2(0));
        tpc->SetSprint(false);
    }
}

SKY_REGISTER(ThirdPersonInput, sky::Component) {
    type.Field("horizontalAxis", &ThirdPersonInput::horizontalAxis)
        .Field("verticalAxis", &ThirdPersonInput::verticalAxis)
        .Field("sprintKey", &ThirdPersonInput::sprintKey)
        .Field("jumpKey", &ThirdPersonInput::jumpKey)
        .Field("punchKey", &ThirdPersonInput::punchKey)
        .Field("kickKey", &ThirdPersonInput::kickKey)
        .Field("climbKey", &ThirdPersonInput::climbKey)
        .Field("lockOnKey", &ThirdPersonInput::lockOnKey)
        .Field("lockInput", &ThirdPersonInput::lockInput)
        .Op("RequestJump", &ThirdPersonInput::RequestJump)
        .Op("RequestAttack", &ThirdPersonInput::RequestAttack)
        .Op("SetSprintInput", &ThirdPersonInput::SetSprintInput);
}

}  // namespace sky::character
