/*
 * Assembles a player character on an inactive object and activates it only once the components and
 * the child with the visible mesh are in place. Anything added to the hero here belongs between
 * the two SetActive calls, so that it wakes with the rest.
 */
#include "support/kits/Hero.h"

#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "kits/character/HealthController.h"
#include "kits/character/StaminaController.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/character/ThirdPersonInput.h"

namespace sky::test {

GameObject& MakeHero(const glm::vec3& feet, const std::string& name) {
    GameObject& hero = GameObject::Create(name);
    hero.SetActive(false);
    hero.SetTag("Player");
    hero.GetTransform().SetPosition(feet);
    auto& body = hero.AddComponent<Rigidbody>();
    body.mass = 70;
    // Keeps contacts from tipping the capsule over.
    body.constraints = RigidbodyConstraints::FreezeRotation;
    auto& capsule = hero.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    // Half of the 1.8 height, so the capsule spans y = 0 to 1.8 above the object's origin and the
    // feet are at that origin.
    capsule.SetCenter({0, 0.9f, 0});
    hero.AddComponent<character::HealthController>();
    hero.AddComponent<character::StaminaController>();
    hero.AddComponent<character::ThirdPersonController>();
    hero.AddComponent<character::ThirdPersonInput>();
    GameObject& look = GameObject::Create("Body", &hero.GetTransform());
    look.GetTransform().SetLocalPosition({0, 1, 0});
    look.AddComponent<MeshRenderer>().mesh = PrimitiveType::Capsule;
    hero.SetActive(true);
    return hero;
}

}  // namespace sky::test
