/*
 * Writes animator parameters only after checking that the controller is ready and has the
 * parameter with the expected type. The four setters all go through HasParameter, so a null
 * animator, a missing controller or a parameter of another type ends in a silent no-op.
 */
#include "kits/character/CharacterAnimator.h"

#include "engine/animation/Animator.h"

namespace sky::character {

bool CharacterAnimator::HasParameter(const Animator* animator, std::string_view name,
                                     AnimatorParameterType type) {
    if (!animator || !animator->controller) return false;
    const AnimatorController& controller = *animator->controller;
    // Asked before the lookup, so a controller that is not ready counts as having no parameters.
    if (!controller.IsReady()) return false;
    const int index = controller.FindParameter(Animator::StringToHash(name));
    // A negative index means not found and must be ruled out before the cast, where -1 would
    // become a huge index.
    return index >= 0 && controller.parameters[static_cast<size_t>(index)].type == type;
}

bool CharacterAnimator::HasState(const Animator* animator, std::string_view state, int layer) {
    // An empty name is turned away before it is hashed and looked up.
    if (!animator || !animator->controller || state.empty()) return false;
    const AnimatorController& controller = *animator->controller;
    return controller.IsReady() && controller.FindState(layer, Animator::StringToHash(state)) >= 0;
}

void CharacterAnimator::SetBool(Animator* animator, std::string_view name, bool value) {
    if (HasParameter(animator, name, AnimatorParameterType::Bool)) animator->SetBool(name, value);
}

void CharacterAnimator::SetFloat(Animator* animator, std::string_view name, float value) {
    if (HasParameter(animator, name, AnimatorParameterType::Float)) animator->SetFloat(name, value);
}

void CharacterAnimator::SetInteger(Animator* animator, std::string_view name, int value) {
    if (HasParameter(animator, name, AnimatorParameterType::Int)) animator->SetInteger(name, value);
}

void CharacterAnimator::SetTrigger(Animator* animator, std::string_view name) {
    if (HasParameter(animator, name, AnimatorParameterType::Trigger)) animator->SetTrigger(name);
}

}  // namespace sky::character
