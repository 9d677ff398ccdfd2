#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky::character {
class ThirdPersonCamera;
class ThirdPersonInput;
}  // namespace sky::character
namespace sky::touch {
class TouchJoystick;
}  // namespace sky::touch

namespace sky::game {

/// The HUD's on-screen controls on a handheld device, where the touch screen is all the player
/// has: the left stick walks the hero (and steers and drives a vehicle he sits in), the right
/// stick turns the view, and the touch kit's buttons bound to Space and Mouse0 jump and attack.
/// It switches the vehicle controls to touch and hands them its driving controls in place of the
/// kit's own row, which it removes. On any other
/// device its object hides at once: the keyboard and mouse play there.
class PlayerTouchControls final : public Component {
public:
    /// Configured: the walking and driving stick.
    Ref<touch::TouchJoystick> moveStick;
    /// Configured: the looking stick.
    Ref<touch::TouchJoystick> lookStick;
    /// Configured: the hero's input handler and camera.
    Ref<character::ThirdPersonInput> hero;
    Ref<character::ThirdPersonCamera> heroCamera;
    /// Configured: the controls shown while driving (the vehicle kit shows and hides them).
    Ref<GameObject> drivingControls;
    /// Degrees per second the view turns with the looking stick pushed all the way.
    float lookSpeed = 180;
    /// The hero runs with the stick pushed at least this far.
    float runThreshold = 0.9f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    /// Leaves the hero standing.
    void OnDisable() override;
};

}  // namespace sky::game
