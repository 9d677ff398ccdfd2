/*
 * Turns contacts on an enemy's trigger sphere into reports to its controller: both callbacks ask
 * HeroOf whether the contact is the hero, pass his transform on if so, and otherwise have the
 * physics ignore the pair.
 */
#include "game/characters/EnemyDetector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/characters/AICharacterController.h"

namespace sky::game {

void EnemyDetector::Start() {
    GetGameObject().SetTag("Detector");
    myCollider = GetComponent<SphereCollider>();
    if (!myCollider) {
        Log::Error("EnemyDetector on \"{}\": no SphereCollider on its object; it detects nothing",
                   GetGameObject().GetPath());
        return;
    }
    // Read once, so a later change to DetectRange does not resize the sphere.
    if (AI) myCollider->SetRadius(AI->DetectRange);
}

Transform* EnemyDetector::HeroOf(Collider& other) {
    // The root comes first, so every collider under a tagged hero gives the same transform. The
    // collider's own tag counts only when the root is not tagged.
    Transform& root = other.GetTransform().GetRoot();
    if (root.GetGameObject().CompareTag("Player")) return &root;
    if (other.CompareTag("Player")) return &other.GetTransform();
    return nullptr;
}

void EnemyDetector::Ignore(Collider& other) {
    // Contacts may begin before Start has looked the sphere up.
    SphereCollider* sphere = myCollider ? myCollider.Get() : GetComponent<SphereCollider>();
    if (sphere) Physics::IgnoreCollision(*sphere, other);
}

void EnemyDetector::OnTriggerEnter(Collider& other) {
    if (Transform* hero = HeroOf(other)) {
        // During a chase a new entry is not passed on.
        if (AI && !AI->isEnemyDetected) AI->PassTransform(hero);
        return;
    }
    Ignore(other);
}

void EnemyDetector::OnTriggerExit(Collider& other) {
    if (Transform* hero = HeroOf(other)) {
        if (AI) AI->ExitCollider(hero);
        return;
    }
    Ignore(other);
}

SKY_REGISTER(EnemyDetector, sky::Component) {
    type.Field("AI", &EnemyDetector::AI).Field("myCollider", &EnemyDetector::myCollider);
}

}  // namespace sky::game
