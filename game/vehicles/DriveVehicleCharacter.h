#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/foundation/EnumBounds.h"
#include "game/vehicles/CharacterComponents.h"

namespace sky {
class Animator;
class GameEvent;
}  // namespace sky

namespace sky::character {
class HealthController;
}

namespace sky::vehicle {
class AIVehicle;
class BikeController;
class BikeParts;
class CarController;
struct CameraViewSetting;
}  // namespace sky::vehicle

namespace sky::game {

class IkControll;

class CarComponents;

/// Step of the car entry and exit, stored as an int.
enum class vPlayerCarStatus : int {
    Idle = 0,
    OpenDoor = 1,
    inCar = 2,
    RollDoor = 3,
    Sit = 4,
    OutCar = 5,
    CloseDoor = 6
};
SKY_ENUM_RANGE(vPlayerCarStatus, Idle, CloseDoor)

/// Step of the bike entry and exit, stored as an int.
enum class vPlayerBikeStatus : int { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };
SKY_ENUM_RANGE(vPlayerBikeStatus, Idle, GettingOff)

/// On the hero: gets into the car or bike whose handle trigger he stands in when the player asks,
/// walks him to the door, plays the door and seating clips of the "Drive Car" / "Drive Bike"
/// states while swinging the door, seats him and hands the view to the vehicle camera; on the
/// request to get out it runs the same the other way and gives him back his own controls. Also
/// seats the hero in the vehicle the vehicle kit's driving mode chose (a summoned own vehicle).
class DriveVehicleCharacter final : public Component {
public:
    /// Seat and unseat at once, without the walk, the door and the clips.
    bool directSit = false;
    /// The hero's parts switched off while in a vehicle.
    CharacterComponents characterComponents;
    /// Invoked each time the hero's parts are switched off.
    Ref<GameEvent> eventEnterVehicle;
    /// Invoked each time the hero's parts are switched back on.
    Ref<GameEvent> eventExitVehicle;

    /// Step of the car sequence.
    vPlayerCarStatus playerCarStatus = vPlayerCarStatus::Idle;
    /// Step of the bike sequence.
    vPlayerBikeStatus playerBikeStatus = vPlayerBikeStatus::Idle;
    /// The car sequence runs (from the request to get in until released after getting out).
    bool gettingOnCar = false;
    /// The bike sequence runs.
    bool gettingOnBike = false;
    /// The hero's animator.
    Ref<Animator> m_Animator;
    /// Parts of the car being entered.
    Ref<CarComponents> carComponents;
    /// Parts of the bike being entered.
    Ref<vehicle::BikeParts> bikeComponents;
    /// The hero's hand/foot IK, looked up when seated on a bike; may be absent.
    Ref<IkControll> driverIkControl;
    /// The driver of the vehicle being entered.
    Ref<vehicle::AIVehicle> aiVehicle;
    /// The car being entered; its door sounds play.
    Ref<vehicle::CarController> carController;
    /// The bike being entered.
    Ref<vehicle::BikeController> bikeController;
    /// Where the hero stands before entering and is put after leaving.
    Ref<Transform> handleTrigger;
    /// The car's door.
    Ref<Transform> door;
    /// The vehicle's seat.
    Ref<Transform> sitPoint;
    /// The handle-trigger object the hero stands in, or none.
    Ref<GameObject> driveAbleVehicle;

    /// Switches the hero's own parts on (`active`) or off and invokes the exit or entry event.
    void ComponentsStatus(bool active);
    /// Prepares the entry into the vehicle `other` belongs to, without a trigger contact.
    void SetPlayerVehicle(GameObject* other);
    /// One frame of the animated car sequence.
    void GetinCar();
    /// One frame of the animated bike sequence.
    void GetinBike();
    /// One frame of the instant car seating.
    void GetinCarDirectly();
    /// One frame of the instant bike seating.
    void GetInBikeDirectly();
    /// Hero in a vehicle, from the entry request until he is released.
    [[nodiscard]] bool IsInVehicle() const { return gettingOnCar || gettingOnBike; }

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool EntryRequest() const;
    [[nodiscard]] bool ExitRequest() const;
    [[nodiscard]] float NormalizedTime() const;
    void PlayState(const char* state) const;
    /// Takes the car or bike parts of `root`; false when it carries neither.
    bool TakeVehicle(GameObject& root);
    void ShowGetInButton(bool show) const;
    /// Parents the hero to the seat, keeping him where he is.
    void ParentToSeat();
    /// Moves the hero toward `target` by 3 units per second.
    void Approach(const glm::vec3& target);
    /// Turns the hero toward `target` by `degreesPerSecond`.
    void TurnToward(const glm::quat& target, float degreesPerSecond);
    /// Turns the door's local rotation toward `degrees` about its up axis.
    void SwingDoor(float degrees, float degreesPerSecond);
    void Seat(const vehicle::CameraViewSetting& view);
    /// Pins the rider's hands and feet to the bike's holds; the head too when the bike asks.
    void RiderIk(bool withHead);
    /// Lets the rider's limbs go again.
    void RiderIkOff();
    void HeroCamera(bool on) const;
    void SetStatus(int status) const;
    /// Takes the hero out of the vehicle: unparented, upright, his parts on, the hero camera back.
    void Release();
    /// The vehicle went away or the hero died during the sequence: out at once, where he is.
    void ReleaseAtOnce(const char* why);
    [[nodiscard]] bool VehicleLost() const;
    [[nodiscard]] bool Dead() const;
    /// Hands the vehicle the kit's driving mode chose to this component.
    bool TakeOverDrivingMode(vehicle::AIVehicle& vehicle);

    Ref<character::HealthController> health_;
    /// The last root reported for a handle trigger without parts, so it is reported once.
    Ref<GameObject> reported_;
    /// F counts as a request only after it was let go since the last entry or exit it made.
    bool keyArmed_ = true;
};

}  // namespace sky::game
