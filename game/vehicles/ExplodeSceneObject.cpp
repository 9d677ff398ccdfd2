#include "game/vehicles/ExplodeSceneObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/DestroySceneObject.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/RandomMatColor.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/CarController.h"
#include "kits/vehicle/TrafficManager.h"

namespace sky::game {

void ExplodeSceneObject::Start() {
    carController = GetComponent<vehicle::CarController>();
    wheels.clear();
    if (!carController) return;
    // The controller lists front right, front left, back right, back left.
    const auto w = carController->GetWheelTransforms();
    for (Transform* t : {w[3], w[2], w[1], w[0]})
        wheels.emplace_back(t ? &t->GetGameObject() : nullptr);
}

void ExplodeSceneObject::DestroyVehicleComponents() {
    GameObject& car = GetGameObject();
    // A far car driving as a dummy gets its real body back before anything pushes the wreck.
    if (auto* ai = car.GetComponent<vehicle::AIVehicle>()) ai->MakeFull();
    if (auto* controller = car.GetComponent<vehicle::CarController>()) sky::Destroy(controller);
    if (auto* ai = car.GetComponent<vehicle::AIVehicle>()) sky::Destroy(ai);
    if (auto* parts = car.GetComponent<CarComponents>()) {
        // A wreck has no door to get in by: its handle trigger goes with the parts.
        if (parts->handleTrigger) parts->handleTrigger->GetGameObject().SetActive(false);
        sky::Destroy(parts);
    }
    for (WheelCollider* wheel : car.GetComponentsInChildren<WheelCollider>(true))
        sky::Destroy(wheel);
    if (auto* rb = car.GetComponent<Rigidbody>()) rb->mass = 1;
    carController = nullptr;
}

void ExplodeSceneObject::Explode() {
    // A second fuse (or a second call) must not blow the same wreck up again.
    if (exploded_) return;
    exploded_ = true;
    if (carController) DestroyVehicleComponents();
    if (components) sky::Destroy(components.Get());
    Transform& self = GetTransform();
    if (explodeParticle) explodeParticle->Instantiate(self.GetPosition(), glm::quat(1, 0, 0, 0), &self);
    if (auto* rb = GetComponent<Rigidbody>()) rb->AddForce({0, 500, 0}, ForceMode::Force);
    if (auto* paint = GetComponentInChildren<RandomMatColor>(true)) paint->DestoryMatColor();
    OnExplode.Invoke();
    Invoke("DestroyWheels", 0.3f);
    sky::Destroy(&GetGameObject(), 5.35f);
}

void ExplodeSceneObject::DestroyWheels() {
    for (size_t i = 0; i < wheels.size(); ++i) {
        GameObject* wheel = wheels[i].Get();
        if (!wheel) continue;
        Transform& t = wheel->GetTransform();
        t.SetParent(nullptr, true);
        if (auto* mesh = wheel->GetComponentInChildren<MeshRenderer>(true); mesh && matDestroy)
            mesh->SetSharedMaterial(matDestroy.Get());
        auto& rb = wheel->AddComponent<Rigidbody>();
        wheel->AddComponent<SphereCollider>();
        const float strength = Random::Range(150.f, 350.f);
        const float side = i % 2 == 1 ? 1.f : -1.f;  // 1 and 3 are the right-hand wheels
        rb.AddForce(t.GetRight() * (side * strength), ForceMode::Force);
        sky::Destroy(wheel, 5);
    }
}

void ExplodeSceneObject::OnDestroy() {
    vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance();
    if (!traffic || !traffic->player) return;
    // The whole object goes at once, so the culling is already marked as leaving: look past that.
    const DestroySceneObject* cull = nullptr;
    for (const auto& c : GetGameObject().GetComponents())
        if ((cull = dynamic_cast<const DestroySceneObject*>(c.get()))) break;
    if (!cull) return;
    // Beyond clearDistance the culling removed it and counted it already.
    if (cull->clearDistance > glm::distance(GetTransform().GetPosition(), traffic->player->GetPosition()))
        --traffic->currentVehicles;
}

SKY_REGISTER(ExplodeSceneObject, sky::Component) {
    type.Field("matDestroy", &ExplodeSceneObject::matDestroy)
        .Field("explodeParticle", &ExplodeSceneObject::explodeParticle)
        .Field("components", &ExplodeSceneObject::components)
        .Field("OnExplode", &ExplodeSceneObject::OnExplode)
        .Field("carController", &ExplodeSceneObject::carController)
        .Field("wheels", &ExplodeSceneObject::wheels)
        .ReadOnly("exploded", &ExplodeSceneObject::HasExploded)
        .Op("DestroyVehicleComponents", &ExplodeSceneObject::DestroyVehicleComponents)
        .Op("Explode", &ExplodeSceneObject::Explode)
        .Op("DestroyWheels", &ExplodeSceneObject::DestroyWheels);
}

}  // namespace sky::game
