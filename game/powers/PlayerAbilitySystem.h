#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Image;
class Template;
}  // namespace sky

namespace sky::game {

/// One special attack: its effect, where the effect appears, its button with the cooldown
/// overlay, and its camera.
struct SpecialAtk {
    /// The attack's effect.
    Ref<Template> effectPrefab;
    /// Where (position and rotation) the effect is created.
    Ref<Transform> spawnPos;
    /// The attack's on-screen button.
    Ref<GameObject> btnAtk;
    /// The button's cooldown overlay (radial fill), carrying an AttackCooldown.
    Ref<Image> imgCooldown;
    /// The attack's virtual camera; may be empty.
    Ref<GameObject> vCam;
    /// Seconds the attack camera stays on.
    float vCamTimeOut = 0;
};

/// On the hero: the special attacks (their effects, cooldowns and attack cameras) and the landing
/// effect. Its operations are called by the hero's attack animations and buttons through scene
/// bindings. An attack runs its steps in order: effect, cooldown, camera.
class PlayerAbilitySystem final : public Component {
public:
    SpecialAtk clawAtk;
    SpecialAtk clawAtk2;
    SpecialAtk fireBird;
    SpecialAtk slashCombo;
    /// The tornado: created, cooled down and filmed like the fire bird.
    SpecialAtk tornado;
    /// Created at the hero's position, unrotated, by LandingEffect.
    Ref<Template> landingEffectPrefab;

    /// Claw strike: effect, cooldown and camera of clawAtk.
    void ClawAttack();
    /// Second claw strike: clawAtk2's effect only.
    void ClawAttack2();
    /// Fire bird: effect, cooldown and camera of fireBird.
    void FireBirdAtk();
    /// Fire slash combo: no effect of its own (its strikes call ClawAttack2); cooldown and camera.
    void FireSlashComboAtk();
    /// Tornado: effect, cooldown and camera of tornado.
    void TornadoAtk();
    /// The landing effect at the hero's position, unrotated.
    void LandingEffect();
    /// Hides the button, empties the overlay and shows it (its AttackCooldown refills it).
    void CoolDown(GameObject* btn, Image* img);
    /// Shows the attack's camera for its vCamTimeOut seconds of scaled time; nothing without one.
    void CustomAtkCam(const SpecialAtk& specialAtk);

private:
    /// A copy of the attack's effect at its spawn point's current pose, not parented to it.
    static void CreateEffect(const SpecialAtk& atk);
    /// CreateEffect (when `effect`), CoolDown, CustomAtkCam, in that order.
    void Fire(const SpecialAtk& atk, bool effect);
    /// Hides `vCam` after `timeOut` scaled seconds.
    Routine DisableAtkCam(Ref<GameObject> vCam, float timeOut);
};

}  // namespace sky::game
