/*
 * Runs one animator state as an action with a start and an end event. PlayAction checks that the
 * character is free and alive, starts the cross-fade and launches Run, a routine that waits for
 * the end. Run and StopAction both close through Finish, where playing_ keeps onEnd from being
 * raised twice for one start. Other actions on the same object see playing_ through
 * IsCharacterBusy.
 */
#include "kits/character/GenericAction.h"

#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "kits/character/CharacterAnimator.h"
#include "kits/character/HealthController.h"

namespace sky::character {

bool GenericAction::IsCharacterBusy(const GameObject& character, const GenericAction* except) {
    for (const GenericAction* action : character.GetComponents<GenericAction>())
        if (action != except && action->IsPlaying()) return true;
    return false;
}

bool GenericAction::LocksMovement(const GameObject& character) {
    bool locks = false;
    character.ForEachComponent<GenericAction>(
        [&](const GenericAction& action) { locks = locks || (action.IsPlaying() && action.lockMovement); });
    return locks;
}

bool GenericAction::Play() {
    return PlayAction(actionName);
}

bool GenericAction::PlayAction(std::string name) {
    if (!IsActiveAndEnabled() || playing_ || animationState.empty()) return false;
    if (IsCharacterBusy(GetGameObject(), this)) return false;
    const HealthController* health = GetComponent<HealthController>();
    if (health && health->IsDead()) return false;
    Animator* animator = GetComponentInChildren<Animator>();
    const bool animated = CharacterAnimator::HasState(animator, animationState, animationLayer);
    // A state missing from the animator does not stop the action, unlike an empty state name. The
    // warning comes once per component, not on every play.
    if (!animated && !warnedNoState_) {
        Log::Warning(
            "{}: GenericAction \"{}\": no animator state \"{}\" on layer {}; the action plays without it",
            GetGameObject().GetPath(), name, animationState, animationLayer);
        warnedNoState_ = true;
    }
    if (animated) animator->CrossFade(animationState, crossFadeTime, animationLayer, 0);
    playing_ = true;
    current_ = std::move(name);
    routine_ = StartRoutine(Run(animated));
    onStart.Invoke();
    return true;
}

bool GenericAction::StateStillPlaying() const {
    const Animator* animator = GetComponentInChildren<Animator>();
    if (!animator || !animator->IsEnabled()) return false;
    const AnimatorStateInfo info = animator->GetCurrentStateInfo(animationLayer);
    // A looping state lasts until the animator leaves it; otherwise a normalizedTime of 0.9 goes
    // on and 1.0 ends.
    return info.IsName(animationState) && (info.loop || info.normalizedTime < 1);
}

Routine GenericAction::Run(bool animated) {
    // A duration above 0 alone sets the length, whatever the state does. At 0 an action whose
    // state is missing ends after one frame.
    if (actionDuration > 0) {
        co_await Wait{actionDuration};
    } else {
        co_await NextFrame{};
        if (animated) co_await WaitUntil{[this] { return !StateStillPlaying(); }};
    }
    // Emptied before Finish: an onEnd listener may play the action again, and clearing later would
    // lose the new handle.
    routine_ = {};
    Finish();
}

void GenericAction::Finish() {
    if (!playing_) return;
    // Cleared before onEnd, so a listener may start another action without this one counting as
    // busy.
    playing_ = false;
    current_.clear();
    onEnd.Invoke();
}

void GenericAction::StopAction() {
    if (routine_) StopRoutine(std::exchange(routine_, {}));
    Finish();
}

void GenericAction::OnDisable() {
    StopAction();
}

SKY_REGISTER(GenericAction, sky::Component) {
    type.Field("actionName", &GenericAction::actionName)
        .Field("animationState", &GenericAction::animationState)
        .Field("animationLayer", &GenericAction::animationLayer)
        .Field("crossFadeTime", &GenericAction::crossFadeTime)
        .Field("actionDuration", &GenericAction::actionDuration)
        .Field("lockMovement", &GenericAction::lockMovement)
        .Field("onStart", &GenericAction::onStart)
        .Field("onEnd", &GenericAction::onEnd)
        .ReadOnly("isPlaying", &GenericAction::IsPlaying)
        .Op("PlayAction", &GenericAction::PlayAction)
        .Op("Play", &GenericAction::Play)
        .Op("StopAction", &GenericAction::StopAction);
}

}  // namespace sky::character
