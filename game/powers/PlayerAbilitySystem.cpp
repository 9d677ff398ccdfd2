/*
 * Runs the hero's special attacks from configured SpecialAtk records. The attack operations pick a
 * record and pass it to Fire or, for the second claw strike, straight to CreateEffect. Fire then
 * starts the cooldown display and the attack camera, and a routine turns that camera off later.
 * Parts missing from a record are skipped one by one, so the rest of the attack still runs.
 */
#include "game/powers/PlayerAbilitySystem.h"

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/ui/Image.h"

namespace sky::game {

void PlayerAbilitySystem::CreateEffect(const SpecialAtk& atk) {
    Template* prefab = atk.effectPrefab.Get();
    const Transform* at = atk.spawnPos.Get();
    if (prefab && at) prefab->Instantiate(at->GetPosition(), at->GetRotation());
}

void PlayerAbilitySystem::Fire(const SpecialAtk& atk, bool effect) {
    if (effect) CreateEffect(atk);
    CoolDown(atk.btnAtk.Get(), atk.imgCooldown.Get());
    CustomAtkCam(atk);
}

void PlayerAbilitySystem::ClawAttack() {
    Fire(clawAtk, true);
}

void PlayerAbilitySystem::ClawAttack2() {
    CreateEffect(clawAtk2);
}

void PlayerAbilitySystem::FireBirdAtk() {
    Fire(fireBird, true);
}

void PlayerAbilitySystem::FireSlashComboAtk() {
    Fire(slashCombo, false);
}

void PlayerAbilitySystem::TornadoAtk() {
    Fire(tornado, true);
}

void PlayerAbilitySystem::LandingEffect() {
    if (Template* prefab = landingEffectPrefab.Get())
        prefab->Instantiate(GetTransform().GetPosition(), glm::quat(1, 0, 0, 0));
}

// The two parts are independent: without an overlay the button is still hidden, and without a
// button the overlay still starts.
void PlayerAbilitySystem::CoolDown(GameObject* btn, Image* img) {
    if (btn) btn->SetActive(false);
    if (!img) return;
    // Emptied before it is shown, so the overlay does not appear with the fill left from its last
    // use.
    img->SetFillAmount(0);
    img->GetGameObject().SetActive(true);
}

void PlayerAbilitySystem::CustomAtkCam(const SpecialAtk& specialAtk) {
    GameObject* cam = specialAtk.vCam.Get();
    if (!cam) return;
    cam->SetActive(true);
    // The routine outlives this call, so it is given the camera and the time by value instead of
    // the record's reference.
    StartRoutine(DisableAtkCam(cam, specialAtk.vCamTimeOut));
}

Routine PlayerAbilitySystem::DisableAtkCam(Ref<GameObject> vCam, float timeOut) {
    co_await Wait(timeOut);
    // The camera may have been destroyed during the wait; the Ref is then empty and there is
    // nothing to hide.
    if (vCam) vCam->SetActive(false);
}

SKY_RECORD(SpecialAtk) {
    type.Field("effectPrefab", &SpecialAtk::effectPrefab)
        .Field("spawnPos", &SpecialAtk::spawnPos)
        .Field("btnAtk", &SpecialAtk::btnAtk)
        .Field("imgCooldown", &SpecialAtk::imgCooldown)
        .Field("vCam", &SpecialAtk::vCam)
        .Field("vCamTimeOut", &SpecialAtk::vCamTimeOut);
}

SKY_REGISTER(PlayerAbilitySystem, sky::Component) {
    type.Field("clawAtk", &PlayerAbilitySystem::clawAtk)
        .Field("clawAtk2", &PlayerAbilitySystem::clawAtk2)
        .Field("fireBird", &PlayerAbilitySystem::fireBird)
        .Field("slashCombo", &PlayerAbilitySystem::slashCombo)
        .Field("tornado", &PlayerAbilitySystem::tornado)
        .Field("landingEffectPrefab", &PlayerAbilitySystem::landingEffectPrefab)
        .Op("ClawAttack", &PlayerAbilitySystem::ClawAttack)
        .Op("ClawAttack2", &PlayerAbilitySystem::ClawAttack2)
        .Op("FireBirdAtk", &PlayerAbilitySystem::FireBirdAtk)
        .Op("FireSlashComboAtk", &PlayerAbilitySystem::FireSlashComboAtk)
        .Op("TornadoAtk", &PlayerAbilitySystem::TornadoAtk)
        .Op("LandingEffect", &PlayerAbilitySystem::LandingEffect);
}

}  // namespace sky::game
