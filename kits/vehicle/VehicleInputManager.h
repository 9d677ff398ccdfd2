#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/EnumBounds.h"

namespace sky::vehicle {

class AIVehicle;

/// How the player drives, stored as an int.
enum class ControlMode : int {
    /// The keyboard: W/S or arrows for throttle and reverse, A/D or arrows to steer, Space to brake.
    Simple = 1,
    /// On-screen controls that call SetSteer, SetThrottle and SetBrake.
    Touch = 2,
};
SKY_ENUM_RANGE(ControlMode, Simple, Touch)

/// What the player asks of the driven vehicle this frame.
struct DriveInput {
    /// -1 left to 1 right.
    float steer = 0;
    /// -1 backwards to 1 forwards.
    float throttle = 0;
    /// 0 to 1.
    float brake = 0;
};

/// The player's driving controls: the control mode, the drive-request flag that the get-in and
/// get-out controls set and clear, and the switch of the player's control into and out of a vehicle.
class VehicleInputManager final : public Component {
public:
    /// The latest enabled manager, or nullptr.
    [[nodiscard]] static VehicleInputManager* Instance();

    /// ControlMode as an int: 1 keyboard, 2 touch.
    ControlMode controlMode = ControlMode::Simple;
    /// The HUD's get-in button (shown and hidden by the vehicle-entry code).
    Ref<GameObject> getInButton;
    /// On-screen driving controls, shown while the player asks to drive in touch mode; may be empty.
    Ref<GameObject> touchControls;
    /// The player asks to be in a vehicle: set by GetIn, cleared by GetOut.
    bool driveRequest = false;
    /// The vehicle the player drives or is to drive; EnterDrivingMode takes the nearest when empty.
    Ref<AIVehicle> vehicle;
    /// EnterDrivingMode looks this far from the player for a vehicle.
    float enterRadius = 10;
    /// Touch steering, -1 to 1.
    float touchSteer = 0;
    /// Touch throttle, -1 to 1.
    float touchThrottle = 0;
    /// Touch brake, 0 to 1.
    float touchBrake = 0;
    /// Whoever seats the player (the game's entry sequence): EnterDrivingMode hands it the chosen
    /// vehicle and, when it returns true, leaves status and cameras to it. Empty: the kit switches them.
    std::function<bool(AIVehicle&)> seatPlayer;

    /// The get-in control: sets the drive-request flag.
    void GetIn();
    /// The get-out control: clears the drive-request flag.
    void GetOut();
    /// Asks to drive and hands the player's control to `vehicle` (or the nearest one): its status
    /// becomes Player and the vehicle camera follows it instead of the hero camera.
    void EnterDrivingMode();
    /// Clears the request; the driven vehicle is left running empty and the hero camera returns.
    void ExitDrivingMode();
    /// Touch steering, -1 to 1.
    void SetSteer(float value);
    /// Touch throttle, -1 to 1.
    void SetThrottle(float value);
    /// Touch brake, 0 to 1.
    void SetBrake(float value);
    /// The player's controls in the current mode.
    [[nodiscard]] DriveInput GetDriveInput() const;
    /// The keyboard's controls (also what drives a vehicle when there is no manager).
    [[nodiscard]] static DriveInput KeyboardInput();

protected:
    void OnEnable() override;
    void Update() override;

private:
    [[nodiscard]] AIVehicle* FindNearestVehicle() const;
};

}  // namespace sky::vehicle
