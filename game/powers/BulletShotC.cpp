/*
 * Moves a bullet by rewriting its transform each frame and ends it by whichever comes first: the
 * timed destroy queued in Start or the first tagged trigger contact.
 */
#include "game/powers/BulletShotC.h"

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace sky::game {

void BulletShotC::Start() {
    sky::Destroy(&GetGameObject(), duration);
}

void BulletShotC::Update() {
    Transform& t = GetTransform();
    // The direction is not normalised, so its length scales the speed: at Speed 20, (0, 0, 1)
    // covers 0.4 units in a 0.02 s frame and (0, 0, 2) covers 0.8.
    t.SetPosition(t.GetPosition() + t.GetRotation() * relativeDirection * Speed * Time::DeltaTime());
}

void BulletShotC::OnTriggerEnter(Collider& other) {
    // A bullet already spent this frame meets nothing more.
    if (GetGameObject().IsDestroying()) return;
    if (!other.CompareTag("Human") && !other.CompareTag("Enemy")) return;
    if (Template* effect = hitEffect.Get()) {
        const Transform& at = other.GetTransform();
        effect->Instantiate(at.GetPosition(), at.GetRotation());
    }
    sky::Destroy(&GetGameObject());
}

SKY_REGISTER(BulletShotC, sky::Component) {
    type.Field("Speed", &BulletShotC::Speed)
        .Field("relativeDirection", &BulletShotC::relativeDirection)
        .Field("duration", &BulletShotC::duration)
        .Field("hitEffect", &BulletShotC::hitEffect);
}

}  // namespace sky::game
