/*
 * Pushes a projectile's rigid body along the forward axis it has on waking, so the rotation must
 * be set by then; without a body nothing happens.
 */
#include "game/powers/ProjectileSpeed.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/physics/Rigidbody.h"

namespace sky::game {

void ProjectileSpeed::Awake() {
    if (Rigidbody* body = GetComponent<Rigidbody>())
        body->AddForce(GetTransform().GetForward() * speed, ForceMode::Force);
}

SKY_REGISTER(ProjectileSpeed, sky::Component) {
    type.Field("speed", &ProjectileSpeed::speed);
}

}  // namespace sky::game
