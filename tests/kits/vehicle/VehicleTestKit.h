#pragma once
// Vehicles and roads shared by the vehicle kit tests.
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/BikeController.h"
#include "kits/vehicle/CarController.h"
#include "kits/vehicle/RoadPath.h"

namespace sky::vehicle::test {

/// A turn of `degrees` about the up axis.
inline glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

/// A 1.2 t car facing +Z (after `yawDegrees`): body box, four wheel colliders in its corners
/// (assigned by the controller), wheel models beside them, an AIVehicle in `status`.
inline CarController& MakeCar(const std::string& name, const glm::vec3& at, float yawDegrees = 0,
                              VehicleStatus status = VehicleStatus::AI) {
    GameObject& car = GameObject::Create(name);
    car.SetTag("Vehicle");
    car.GetTransform().SetPositionAndRotation(at, Yaw(yawDegrees));
    car.AddComponent<Rigidbody>().mass = 1200;
    auto& body = car.AddComponent<BoxCollider>();
    body.SetSize({1.8f, 1, 4});
    body.SetCenter({0, 0.8f, 0});
    auto& controller = car.AddComponent<CarController>();
    const struct {
        const char* name;
        float x, z;
        Ref<Transform> CarController::*visual;
    } corners[] = {{"FR", 0.8f, 1.3f, &CarController::wheelFR},
                   {"FL", -0.8f, 1.3f, &CarController::wheelFL},
                   {"RR", 0.8f, -1.3f, &CarController::wheelRR},
                   {"RL", -0.8f, -1.3f, &CarController::wheelRL}};
    for (const auto& c : corners) {
        GameObject& mount = GameObject::Create(std::string("Collider") + c.name, &car.GetTransform());
        mount.GetTransform().SetLocalPosition({c.x, 0.45f, c.z});
        mount.AddComponent<WheelCollider>().radius = 0.35f;
        GameObject& model = GameObject::Create(std::string("Wheel") + c.name, &car.GetTransform());
        model.GetTransform().SetLocalPosition({c.x, 0.3f, c.z});
        controller.*c.visual = &model.GetTransform();
    }
    car.AddComponent<AIVehicle>().status = status;
    return controller;
}

/// A 200 kg motorbike facing +Z with two wheel colliders, driven by an AIVehicle in `status`.
inline BikeController& MakeBike(const std::string& name, const glm::vec3& at, VehicleStatus status) {
    GameObject& bike = GameObject::Create(name);
    bike.SetTag("Vehicle");
    bike.GetTransform().SetPosition(at);
    bike.AddComponent<Rigidbody>().mass = 200;
    auto& box = bike.AddComponent<BoxCollider>();
    box.SetSize({0.4f, 0.6f, 1.8f});
    box.SetCenter({0, 0.8f, 0});
    auto& controller = bike.AddComponent<BikeController>();
    for (const float z : {0.7f, -0.7f}) {
        GameObject& mount =
            GameObject::Create(z > 0 ? "ColliderFront" : "ColliderBack", &bike.GetTransform());
        mount.GetTransform().SetLocalPosition({0, 0.45f, z});
        auto& wheel = mount.AddComponent<WheelCollider>();
        wheel.radius = 0.35f;
        wheel.suspensionSpring.spring = 12000;
        wheel.suspensionSpring.damper = 1500;
    }
    bike.AddComponent<AIVehicle>().status = status;
    return controller;
}

/// A closed road through `count` points on a circle of `radius` about the origin, anticlockwise
/// seen from above (+X right, +Z ahead) starting at (radius, 0, 0).
inline RoadPath& MakeCircleRoad(float radius, int count) {
    auto& road = GameObject::Create("Road").AddComponent<RoadPath>();
    for (int i = 0; i < count; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
        road.points.emplace_back(radius * std::cos(a), 0, radius * std::sin(a));
    }
    return road;
}

}  // namespace sky::vehicle::test
