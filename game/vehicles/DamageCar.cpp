/*
 * Blows up a car shortly after it first lands. The first contact with the ground sets a latch and
 * schedules InvokeDestroy, which hands over to the car's ExplodeSceneObject; without one, nothing
 * happens.
 */
#include "game/vehicles/DamageCar.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/vehicles/ExplodeSceneObject.h"
#include "kits/character/HealthController.h"

namespace sky::game {

void DamageCar::Awake() {
    vHealth = GetComponentInChildren<character::HealthController>(true);
    if (vHealth) vHealth->ChangeHealth(5);
}

void DamageCar::OnCollisionEnter(const Collision& collision) {
    if (isTriggered) return;
    // The tag counts on either the object that was hit or the touched collider's own object, since
    // the two can differ.
    const bool ground = (collision.gameObject && collision.gameObject->CompareTag("Ground")) ||
                        (collision.collider && collision.collider->GetGameObject().CompareTag("Ground"));
    if (!ground) return;
    isTriggered = true;
    // Scheduled by name, so the text must match the operation registered below.
    Invoke("InvokeDestroy", 1);
}

void DamageCar::InvokeDestroy() {
    if (auto* explode = GetComponent<ExplodeSceneObject>()) explode->Explode();
}

SKY_REGISTER(DamageCar, sky::Component) {
    type.Field("vHealth", &DamageCar::vHealth)
        .Field("isTriggered", &DamageCar::isTriggered)
        .Op("InvokeDestroy", &DamageCar::InvokeDestroy);
}

}  // namespace sky::game
