/*
 * Holds one touched character still, then ends it after a wait. OnTriggerEnter picks the branch by
 * tag, calls Freezing for what both kinds share, switches off what is particular to that kind and
 * starts the matching routine. The routine hides the web, checks that the target still exists and
 * finishes it.
 */
#include "game/powers/FreezeBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IFreezable.h"
#include "kits/vehicle/PedestrianCharacter.h"
#include "kits/vehicle/PedestrianControl.h"

namespace sky::game {
namespace {

/// Real seconds a caught target stays frozen.
constexpr float kFreezeTime = 5;

template <class T>
void Switch(GameObject& go, bool on) {
    if (T* c = go.GetComponent<T>()) c->SetEnabled(on);
}

}  // namespace

void FreezeBehaviour::Awake() {
    if (webModel) return;
    const Transform& self = GetTransform();
    // Children are tried in order, each searched through its own descendants, and the loop stops
    // at the first match. The web is the object that holds the Animator, which may lie deeper than
    // the direct child.
    for (int i = 0; i < self.GetChildCount() && !webModel; ++i)
        if (Animator* a = self.GetChild(i).GetGameObject().GetComponentInChildren<Animator>(true))
            webModel = &a->GetGameObject();
}

void FreezeBehaviour::OnTriggerEnter(Collider& other) {
    // Components are looked up on the collider's own object, not on a parent, so the tag, the
    // collider and the parts to switch off must sit together; a part that is absent is skipped.
    GameObject& target = other.GetGameObject();
    if (other.CompareTag("Human")) {
        Freezing(&target);
        Switch<vehicle::PedestrianControl>(target, false);
        Switch<vehicle::PedestrianCharacter>(target, false);
        StartRoutine(UnFreezeHuman(kFreezeTime, &target));
    } else if (other.CompareTag("Enemy")) {
        Freezing(&target);
        if (auto* enemy = target.GetComponent<IFreezable>()) enemy->FreezeState(true);
        StartRoutine(UnFreezeEnemy(kFreezeTime, &target));
    }
}

void FreezeBehaviour::Freezing(GameObject* target) {
    // Done before the null check, so even a call without a target uses up the effect.
    if (BoxCollider* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (!target) return;
    Switch<Animator>(*target, false);
    Switch<NavMeshAgent>(*target, false);
    if (Rigidbody* body = target->GetComponent<Rigidbody>())
        body->constraints = RigidbodyConstraints::FreezeAll;
}

Routine FreezeBehaviour::UnFreezeHuman(float t, Ref<GameObject> target) {
    co_await WaitReal(t);
    // Hidden before the target is checked, so the web goes even when its captive has vanished
    // during the wait.
    if (webModel) webModel->SetActive(false);
    // A target removed meanwhile (a scene clean-up) has nothing left to end.
    if (!target) co_return;
    if (auto* control = target->GetComponent<vehicle::PedestrianControl>()) {
        control->SetEnabled(true);
        control->Die();
    }
}

Routine FreezeBehaviour::UnFreezeEnemy(float t, Ref<GameObject> target) {
    co_await WaitReal(t);
    if (webModel) webModel->SetActive(false);
    if (!target) co_return;
    // Agent and animator are back on before Kill_Enemy is called, so it meets an enemy with both
    // running again.
    Switch<NavMeshAgent>(*target, true);
    Switch<Animator>(*target, true);
    if (auto* enemy = target->GetComponent<IFreezable>()) enemy->Kill_Enemy();
}

SKY_REGISTER(FreezeBehaviour, sky::Component) {
    type.Field("webModel", &FreezeBehaviour::webModel).Op("Freezing", &FreezeBehaviour::Freezing);
}

}  // namespace sky::game
