#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Event.h"

namespace sky {
class Material;
class Template;
}  // namespace sky

namespace sky::vehicle {
class CarController;
}

namespace sky::game {

/// On a traffic car's root: strips the car of its driving parts when it is yanked, and blows it
/// up: thrown upwards, paint burnt, wheels blown off sideways, the wreck removed 5.35 s later.
/// Keeps the traffic manager's vehicle count right for removals the distance culling does not make.
class ExplodeSceneObject final : public Component {
public:
    /// Burnt material for the blown-off wheels.
    Ref<Material> matDestroy;
    /// The explosion effect, made at the car and attached to it.
    Ref<Template> explodeParticle;
    /// An optional part of the car removed by the explosion.
    Ref<GameObject> components;
    /// Raised during the explosion.
    Event<> OnExplode;
    /// Run-time: the car's controller, and its wheel objects back left, back right, front left,
    /// front right (entries empty where the car has no such wheel).
    Ref<vehicle::CarController> carController;
    std::vector<Ref<GameObject>> wheels;

    /// Destroys the car controller, the traffic driver, the entry points and every wheel
    /// collider, and makes the body weigh 1.
    void DestroyVehicleComponents();
    /// Blows the car up, once.
    void Explode();
    /// Throws the wheels off: right ones to the car's right, left ones to its left.
    void DestroyWheels();
    [[nodiscard]] bool HasExploded() const { return exploded_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool exploded_ = false;
};

}  // namespace sky::game
