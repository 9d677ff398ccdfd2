/*
 * Takes the hero into a car or onto a bike, keeps him seated and lets him out again. A vehicle is
 * chosen by the trigger callbacks, by SetPlayerVehicle or by the input manager's seatPlayer
 * handler; all end in TakeVehicle, which stores its parts and raises one of two flags. Update then
 * runs the matching sequence once per frame, stepped by animation progress or, with directSit,
 * without the entry and exit steps. Leaving goes through Release, which gives the hero his own
 * control back. Losing the vehicle or dying cuts any step short through ReleaseAtOnce.
 */
#include "game/vehicles/DriveVehicleCharacter.h"

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/events/GameEvent.h"
#include "engine/foundation/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IkControll.h"
#include "game/vehicles/CarComponents.h"
#include "kits/character/FreeClimb.h"
#include "kits/character/HeadTrack.h"
#include "kits/character/HealthController.h"
#include "kits/character/ItemManager.h"
#include "kits/character/LockOn.h"
#include "kits/character/MeleeManager.h"
#include "kits/character/ShooterManager.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/character/ThirdPersonInput.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/BikeController.h"
#include "kits/vehicle/BikeParts.h"
#include "kits/vehicle/CarController.h"
#include "kits/vehicle/TrafficManager.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleInputManager.h"

namespace sky::game {
namespace {
using vehicle::ControlMode;
using vehicle::VehicleInputManager;
using vehicle::VehicleStatus;

// World units per second: a frame of 0.02 seconds moves the hero at most 0.06 units.
constexpr float kWalkSpeed = 3;
// Animator state names. The car sequence replays its one state for each step, after setting
// CarStatus to that step's number.
constexpr const char* kDriveCar = "Drive Car";
constexpr const char* kDriveBike = "Drive Bike";

// Compares squared lengths: 1e-10 means closer than 0.00001 units. So tight a limit can be met
// because MoveTowards ends exactly on its target.
bool SamePlace(const glm::vec3& a, const glm::vec3& b) {
    return glm::length2(a - b) < 1e-10f;
}

// The dot product is the cosine of half the angle between the turns, so 0.999999 accepts a
// difference of about 0.16 degrees.
bool SameTurn(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same turn.
    return std::abs(glm::dot(a, b)) > 0.999999f;
}

// Returns the target itself once it is within one step, so repeated calls neither overshoot nor
// stop just short. With 10 units to go and a step of 3, the result lies 3 units along the line.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxStep || distance <= 0) return to;
    return from + delta / distance * maxStep;
}

// Turns by at most `maxDegrees` along the shorter way round and returns the target itself when it
// is that close. For turns 90 degrees apart and a limit of 5, the slerp fraction is 5 / 90, about
// 0.056.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    // Rounding can push the dot product of two unit quaternions just above 1, where acos would
    // give NaN; the absolute value treats q and -q as the same turn.
    const float cosHalf = std::min(std::abs(glm::dot(from, to)), 1.f);
    const float angle = glm::degrees(2 * std::acos(cosHalf));
    if (angle <= maxDegrees || angle <= 0) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

/// The heading of `rotation` alone: pitch and roll dropped.
glm::quat Heading(const glm::quat& rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    // With almost no horizontal part left, atan2 on the forward axis would yield an arbitrary
    // angle.
    if (forward.x * forward.x + forward.z * forward.z < 1e-12f) {
        // Facing straight up or down: the heading is where the top of the head points.
        const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
        // Multiplying by -forward.y picks the sign. Looking straight down, forward.y is -1 and the
        // up axis is used as it is; looking straight up, forward.y is 1 and the opposite direction
        // is used.
        return glm::angleAxis(std::atan2(-up.x * forward.y, -up.z * forward.y), glm::vec3(0, 1, 0));
    }
    // The angle is measured from +Z toward +X: a forward of (1, 0, 0) gives atan2(1, 0), a heading
    // of 90 degrees.
    return glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0, 1, 0));
}

void PlaySound(AudioSource* source) {
    if (source) source->Play();
}
}  // namespace

// Fills in the parts that were left empty from the hero's own object; a part assigned beforehand
// is kept.
void DriveVehicleCharacter::Awake() {
    GameObject& go = GetGameObject();
    CharacterComponents& c = characterComponents;
    if (!c.rigidbody) c.rigidbody = go.GetComponent<Rigidbody>();
    // Takes the first collider that is not a trigger, because this is the solid body that gets
    // switched off in a seat.
    if (!c.collider)
        for (Collider* candidate : go.GetComponents<Collider>())
            if (!candidate->isTrigger && !c.collider) c.collider = candidate;
    if (!c.thirdPersonController)
        c.thirdPersonController = go.GetComponent<character::ThirdPersonController>();
    if (!c.thirdPersonInput) c.thirdPersonInput = go.GetComponent<character::ThirdPersonInput>();
    if (!c.meleeManager) c.meleeManager = go.GetComponent<character::MeleeManager>();
    if (!c.shooterManager) c.shooterManager = go.GetComponent<character::ShooterManager>();
    if (!c.lockOn) c.lockOn = go.GetComponent<character::LockOn>();
    if (!c.headTrack) c.headTrack = go.GetComponent<character::HeadTrack>();
    if (!c.itemManager) c.itemManager = go.GetComponent<character::ItemManager>();
    if (!c.freeClimb) c.freeClimb = go.GetComponent<character::FreeClimb>();
    if (!c.driveVehicleCharacter) c.driveVehicleCharacter = this;
    // Kept apart from the switched parts: it is only read, to tell whether the hero has died.
    health_ = go.GetComponent<character::HealthController>();
}

void DriveVehicleCharacter::Start() {
    m_Animator = GetComponent<Animator>();
    // Lets the input manager seat the hero in a vehicle it has chosen. The handler holds a Ref, so
    // once the hero is gone it reports false instead of touching him.
    if (auto* manager = GameObject::FindObjectOfType<VehicleInputManager>())
        manager->seatPlayer = [self = Ref<DriveVehicleCharacter>(this)](vehicle::AIVehicle& chosen) {
            return self && self->TakeOverDrivingMode(chosen);
        };
}

void DriveVehicleCharacter::OnDestroy() {
    // A manager that outlives the hero drives on its own again.
    if (auto* manager = GameObject::FindObjectOfType<VehicleInputManager>()) manager->seatPlayer = nullptr;
}

// Hands the hero over to the vehicle (false) or back to himself (true). Absent parts are skipped.
// One of the two events is invoked on every call, even if nothing changed, and the walk to the
// vehicle calls this each frame, so listeners must cope with repeats.
void DriveVehicleCharacter::ComponentsStatus(bool active) {
    CharacterComponents& c = characterComponents;
    // A kinematic body ignores forces and gravity, so the scripted moves are not disturbed.
    if (c.rigidbody) c.rigidbody->isKinematic = !active;
    if (c.collider) c.collider->SetEnabled(active);
    if (c.thirdPersonController) c.thirdPersonController->SetEnabled(active);
    if (c.thirdPersonInput) c.thirdPersonInput->SetEnabled(active);
    if (c.meleeManager) c.meleeManager->SetEnabled(active);
    if (c.shooterManager) c.shooterManager->SetEnabled(active);
    if (c.lockOn) c.lockOn->SetEnabled(active);
    if (c.headTrack) c.headTrack->SetEnabled(active);
    if (active) {
        if (eventExitVehicle) eventExitVehicle->Invoke();
    } else if (eventEnterVehicle) {
        eventEnterVehicle->Invoke();
    }
}

// Stores the parts of the vehicle at `root` and starts the matching sequence. Everything that can
// fail is checked before the first write, so a false result leaves the previous state as it was.
// If the root has both kinds of parts, the bike wins.
bool DriveVehicleCharacter::TakeVehicle(GameObject& root) {
    auto* car = root.GetComponent<CarComponents>();
    auto* bike = root.GetComponent<vehicle::BikeParts>();
    if (!car && !bike) return false;
    Transform* trigger = bike ? bike->handleTrigger.Get() : car->handleTrigger.Get();
    Transform* seat = bike ? bike->sitPoint.Get() : car->sitPoint.Get();
    if (!trigger || !seat) {
        Log::Error("{}: {} has no {}, so nobody can get in", root.GetPath(),
                   bike ? "BikeParts" : "CarComponents", trigger ? "sitPoint" : "handleTrigger");
        return false;
    }
    // May be empty: a vehicle without an AIVehicle can still be entered, and SetStatus then does
    // nothing.
    aiVehicle = root.GetComponent<vehicle::AIVehicle>();
    // Traffic stops for the hero getting in, rather than dragging him along by the door.
    if (aiVehicle && aiVehicle->GetStatus() == VehicleStatus::AI)
        aiVehicle->SetStatus(VehicleStatus::EmptyOn);
    handleTrigger = trigger;
    sitPoint = seat;
    // The other kind's references are cleared and its flag lowered, so nothing from an earlier
    // vehicle remains and just one sequence runs.
    if (bike) {
        bikeComponents = bike;
        bikeController = root.GetComponent<vehicle::BikeController>();
        carComponents.Reset();
        carController.Reset();
        door.Reset();
        gettingOnCar = false;
        gettingOnBike = true;
    } else {
        carComponents = car;
        carController = root.GetComponent<vehicle::CarController>();
        // May be empty; SwingDoor then leaves the door steps without a visible door.
        door = car->door;
        bikeComponents.Reset();
        bikeController.Reset();
        gettingOnCar = true;
        gettingOnBike = false;
    }
    return true;
}

void DriveVehicleCharacter::SetPlayerVehicle(GameObject* other) {
    if (!other || IsInVehicle()) return;
    // Any object within the vehicle will do as the argument, since the parts are looked up on its
    // root.
    GameObject& root = other->GetTransform().GetRoot().GetGameObject();
    if (!TakeVehicle(root)) {
        Log::Error("{}: {} carries neither CarComponents nor BikeParts to get in", GetGameObject().GetPath(),
                   root.GetPath());
        return;
    }
    Log::Info("SetPlayerVehicle");
}

// Seats the hero in a vehicle chosen for him. True means he is in or on his way; false means the
// vehicle lacks the parts for entry.
bool DriveVehicleCharacter::TakeOverDrivingMode(vehicle::AIVehicle& chosen) {
    if (IsInVehicle()) return true;  // already seated or on the way: a second summon only moves the vehicle
    GameObject& root = chosen.GetTransform().GetRoot().GetGameObject();
    if (!TakeVehicle(root)) return false;
    // A vehicle placed out of reach is brought to the hero: his walk to the door goes through walls.
    Transform& hero = GetTransform();
    bool reaches = false;
    // Only trigger volumes on the handle's own object count, and the test uses their bounds, not
    // their exact shape.
    for (Collider* volume : handleTrigger->GetGameObject().GetComponents<Collider>())
        reaches = reaches || (volume->isTrigger && volume->GetBounds().Contains(hero.GetPosition()));
    if (!reaches) {
        Log::Warning("{}: the handle trigger of {} does not reach the hero; the vehicle is moved to him",
                     GetGameObject().GetPath(), root.GetPath());
        Transform& t = root.GetTransform();
        // Shifts the whole vehicle by the gap between handle and hero. With the hero at x 12, the
        // handle at 2 and the root at 0, the root moves to 10 and the handle lands on 12; the
        // vehicle's rotation is kept.
        t.SetPosition(t.GetPosition() + hero.GetPosition() - handleTrigger->GetPosition());
    }
    Log::Info("SetPlayerVehicle");
    return true;
}

// Offers the vehicle whose handle trigger the hero stands in and starts the entry when it is asked
// for. A seated or dead hero is ignored, so the stored vehicle cannot be swapped in mid-sequence.
void DriveVehicleCharacter::OnTriggerStay(Collider& other) {
    if (IsInVehicle() || Dead()) return;
    if (!other.GetGameObject().CompareTag("HandleTrigger")) {
        ShowGetInButton(false);
        return;
    }
    GameObject& root = other.GetTransform().GetRoot().GetGameObject();
    if (!root.GetComponent<CarComponents>() && !root.GetComponent<vehicle::BikeParts>()) {
        // Nothing to get into (a wreck, or a vehicle set up wrong): no button that would only leave
        // the drive request hanging.
        if (reported_ != &root) {
            // Remembering the last reported root keeps the warning from repeating for as long as
            // the hero stands there.
            reported_ = &root;
            Log::Warning("{}: its handle trigger {} has neither CarComponents nor BikeParts on the root",
                         root.GetPath(), other.GetGameObject().GetPath());
        }
        return;
    }
    // Kept until the trigger is left, so that Update can go on deciding whether the button shows.
    driveAbleVehicle = &other.GetGameObject();
    // The button is the touch player's way in; the keyboard player holds F.
    const VehicleInputManager* manager = VehicleInputManager::Instance();
    ShowGetInButton(manager && manager->controlMode == ControlMode::Touch);
    if (!EntryRequest()) return;
    if (!TakeVehicle(root)) return;
    // The press is used up. Without this, holding F would count as a request to get out as soon as
    // the hero is seated; Update arms the key again once it is released.
    keyArmed_ = false;
    ShowGetInButton(false);
}

void DriveVehicleCharacter::OnTriggerExit(Collider& other) {
    if (!other.GetGameObject().CompareTag("HandleTrigger")) return;
    // Update shows the button only with a vehicle in reach, so forgetting it here also keeps the
    // button hidden afterwards.
    driveAbleVehicle.Reset();
    ShowGetInButton(false);
}

// Order matters: the key is armed first, then a lost vehicle or dead hero is dealt with, and the
// sequence step runs last.
void DriveVehicleCharacter::Update() {
    if (!Input::GetKey(KeyCode::F)) keyArmed_ = true;
    // The steps use the handle, the seat and the vehicle's parts without checking them, so this
    // test has to come first. ReleaseAtOnce lowers both flags, which also skips the step below.
    if (IsInVehicle()) {
        if (Dead()) {
            ReleaseAtOnce("the hero died in the vehicle");
        } else if (VehicleLost()) {
            ReleaseAtOnce("the vehicle is gone");
        }
    }
    if (gettingOnCar) {
        directSit ? GetinCarDirectly() : GetinCar();
    } else if (gettingOnBike) {
        directSit ? GetInBikeDirectly() : GetinBike();
    }
    const VehicleInputManager* manager = VehicleInputManager::Instance();
    const bool touch = manager && manager->controlMode == ControlMode::Touch;
    // On touch, the button shows while an active vehicle is in reach and no request is pending; in
    // other control modes this hides it.
    ShowGetInButton(touch && driveAbleVehicle && !manager->driveRequest &&
                    driveAbleVehicle->IsActiveInHierarchy());
}

void DriveVehicleCharacter::LateUpdate() {
    // Whatever removed the vehicle during this frame's updates takes the seat with it at the frame's end.
    if (IsInVehicle() && VehicleLost()) ReleaseAtOnce("the vehicle is gone");
}

// Touch uses the manager's standing driveRequest, while the keyboard needs F pressed anew since
// its last use.
bool DriveVehicleCharacter::EntryRequest() const {
    const VehicleInputManager* manager = VehicleInputManager::Instance();
    if (manager && manager->controlMode == ControlMode::Touch) return manager->driveRequest;
    return keyArmed_ && Input::GetKey(KeyCode::F);
}

// Touch leaves when driveRequest drops back to false. The keyboard uses the same key as for entry,
// which is why both ways in and out disarm it.
bool DriveVehicleCharacter::ExitRequest() const {
    const VehicleInputManager* manager = VehicleInputManager::Instance();
    if (manager && manager->controlMode == ControlMode::Touch) return !manager->driveRequest;
    return keyArmed_ && Input::GetKey(KeyCode::F);
}

// Progress of the current state on layer 0, where 1 is one full play. Without an animator it
// reports 1, so steps that wait for the end of an animation pass at once instead of hanging.
float DriveVehicleCharacter::NormalizedTime() const {
    return m_Animator ? m_Animator->GetCurrentStateInfo(0).normalizedTime : 1.f;
}

// Restarts the state from time 0 even if it is already playing, so the next step measures its
// progress from the start.
void DriveVehicleCharacter::PlayState(const char* state) const {
    if (m_Animator) m_Animator->Play(state, 0, 0);
}

void DriveVehicleCharacter::ShowGetInButton(bool show) const {
    const VehicleInputManager* manager = VehicleInputManager::Instance();
    if (!manager || !manager->getInButton) return;
    GameObject& button = *manager->getInButton;
    // Touches the object only on a change, as this is called every frame.
    if (button.IsActiveSelf() != show) button.SetActive(show);
}

// As a child of the seat the hero moves along with the vehicle, even if it rolls while he is
// getting in.
void DriveVehicleCharacter::ParentToSeat() {
    Transform& t = GetTransform();
    if (sitPoint && t.GetParent() != sitPoint.Get()) t.SetParent(sitPoint.Get());
}

// One frame's walk in world space. The target is read anew by the callers, so a moving vehicle is
// followed.
void DriveVehicleCharacter::Approach(const glm::vec3& target) {
    Transform& t = GetTransform();
    t.SetPosition(MoveTowards(t.GetPosition(), target, kWalkSpeed * Time::DeltaTime()));
}

// One frame's turn; at 250 degrees per second a half turn takes 0.72 seconds.
void DriveVehicleCharacter::TurnToward(const glm::quat& target, float degreesPerSecond) {
    Transform& t = GetTransform();
    t.SetRotation(RotateTowards(t.GetRotation(), target, degreesPerSecond * Time::DeltaTime()));
}

// Takes a target angle in the door's local space, not an amount to add: 45 is open and 0 is shut,
// so calling it again on a finished door changes nothing. At 300 degrees per second, opening takes
// 0.15 seconds.
void DriveVehicleCharacter::SwingDoor(float degrees, float degreesPerSecond) {
    if (!door) return;
    const glm::quat open = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    door->SetLocalRotation(
        RotateTowards(door->GetLocalRotation(), open, degreesPerSecond * Time::DeltaTime()));
}

// Switches between the two cameras: one goes on as the other goes off. It is called repeatedly
// during a step, so objects already in the right state are left alone.
void DriveVehicleCharacter::HeroCamera(bool on) const {
    const vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance();
    if (!traffic) return;
    if (traffic->heroCamera && traffic->heroCamera->IsActiveSelf() != on) traffic->heroCamera->SetActive(on);
    if (traffic->vehicleCamera && traffic->vehicleCamera->IsActiveSelf() == on)
        traffic->vehicleCamera->SetActive(!on);
}

// Gives view and control to the vehicle. Both sequences call it each frame while the hero sits, so
// the camera is set up again with the current view settings and the vehicle is held in the Player
// status.
void DriveVehicleCharacter::Seat(const vehicle::CameraViewSetting& view) {
    HeroCamera(false);
    if (const vehicle::TrafficManager* traffic = vehicle::TrafficManager::Instance())
        if (traffic->vehicleCamera)
            if (auto* follow = traffic->vehicleCamera->GetComponent<vehicle::VehicleCamera>())
                follow->Setup(view, &handleTrigger->GetRoot());
    SetStatus(static_cast<int>(VehicleStatus::Player));
}

// Passes on changes only, so the repeated calls from Seat do not set the same status again.
void DriveVehicleCharacter::SetStatus(int status) const {
    if (aiVehicle && aiVehicle->GetStatus() != static_cast<VehicleStatus>(status))
        aiVehicle->SetStatus(status);
}

// Gives the hero back his own movement. The callers reset the flags, the step and the cameras
// themselves.
void DriveVehicleCharacter::Release() {
    Transform& t = GetTransform();
    // Detached before his parts come back on, so he no longer moves with the vehicle once physics
    // and input take over.
    t.SetParent(nullptr);
    ComponentsStatus(true);
    // The seat may have been tilted; keeping just the heading stands him upright.
    t.SetRotation(Heading(t.GetRotation()));
    if (characterComponents.rigidbody) {
        // Done after ComponentsStatus has made the body dynamic again, so he starts from rest.
        characterComponents.rigidbody->SetVelocity(glm::vec3(0));
        characterComponents.rigidbody->SetAngularVelocity(glm::vec3(0));
    }
    if (auto* manager = VehicleInputManager::Instance()) {
        // Withdraws the request; otherwise a touch player still inside the trigger would be taken
        // straight back in.
        manager->driveRequest = false;
        manager->vehicle.Reset();
    }
}

// The way out that works from any step, without animations. It resets both sequences, since it
// does not ask which one was running.
void DriveVehicleCharacter::ReleaseAtOnce(const char* why) {
    Log::Info("{}: {}; out beside it", GetGameObject().GetPath(), why);
    Transform& t = GetTransform();
    // Read before anything is changed. If the handle is already gone, the hero stays where he is.
    const glm::vec3 at = handleTrigger ? handleTrigger->GetPosition() : t.GetPosition();
    HeroCamera(true);
    SetStatus(static_cast<int>(VehicleStatus::EmptyOn));
    gettingOnCar = false;
    gettingOnBike = false;
    playerCarStatus = vPlayerCarStatus::Idle;
    playerBikeStatus = vPlayerBikeStatus::Idle;
    Release();
    RiderIkOff();
    // Set after Release, when he no longer has a parent and nothing of the vehicle can shift him.
    t.SetPosition(at);
    if (m_Animator) {
        m_Animator->SetBool("DriveCar", false);
        m_Animator->SetBool("DriveBike", false);
    }
}

// True once the running sequence can no longer use its vehicle: a reference it needs is empty, or
// the vehicle is marked for destruction.
bool DriveVehicleCharacter::VehicleLost() const {
    if (!handleTrigger || !sitPoint) return true;
    if (gettingOnCar && !carComponents) return true;
    if (gettingOnBike && !bikeComponents) return true;
    // An object being destroyed can still be reached through its references, so they alone do not
    // reveal this case.
    if (sitPoint->GetRoot().GetGameObject().IsDestroying()) return true;
    // Destroying a parent takes its children along, so the hero must be detached if anything above
    // him is going, even just a part of the vehicle.
    for (const Transform* up = GetTransform().GetParent(); up; up = up->GetParent())
        if (up->GetGameObject().IsDestroying()) return true;
    return false;
}

bool DriveVehicleCharacter::Dead() const {
    // A hero without a HealthController counts as alive.
    return health_ && health_->IsDead();
}

// One frame of the animated car sequence: walk to the handle, open the door, get in, shut it, sit,
// get out, shut it again. The steps from the handle on have their own CarStatus, 1 to 6, and are
// timed by `t`, the progress of the state restarted at the step before. A change of step takes
// effect on the next frame.
void DriveVehicleCharacter::GetinCar() {
    const float t = NormalizedTime();
    Transform& self = GetTransform();
    switch (playerCarStatus) {
        case vPlayerCarStatus::Idle: {
            // Off before the first move, so that locomotion, input and collisions do not work
            // against the scripted walk.
            ComponentsStatus(false);
            ParentToSeat();
            Approach(handleTrigger->GetPosition());
            TurnToward(handleTrigger->GetRotation(), 250);
            // Both position and rotation must match, because the door animation starts from this
            // exact pose.
            if (SamePlace(self.GetPosition(), handleTrigger->GetPosition()) &&
                SameTurn(self.GetRotation(), handleTrigger->GetRotation())) {
                if (m_Animator) {
                    // The status is set before the state is restarted, so the replay begins with
                    // this step's value.
                    m_Animator->SetFloat("CarStatus", 1);
                    m_Animator->SetBool("DriveCar", true);
                }
                PlayState(kDriveCar);
                if (carController) PlaySound(carController->openDoorSound.Get());
                playerCarStatus = vPlayerCarStatus::OpenDoor;
            }
            break;
        }
        case vPlayerCarStatus::OpenDoor:
            if (t >= 1) {
                if (m_Animator) m_Animator->SetFloat("CarStatus", 2);
                PlayState(kDriveCar);
                playerCarStatus = vPlayerCarStatus::inCar;
            } else if (t > 0.6f) {
                // Runs on each frame of the last 40 percent, so the door begins to move when the
                // animation is 60 percent through.
                SwingDoor(45, 300);
            }
            break;
        case vPlayerCarStatus::inCar:
            // Marks the car as no longer driven by its own driver figure; repeating it each frame
            // is harmless.
            carComponents->driving = false;
            if (t >= 1) {
                if (m_Animator) m_Animator->SetFloat("CarStatus", 3);
                PlayState(kDriveCar);
                playerCarStatus = vPlayerCarStatus::RollDoor;
            } else if (t > 0.3f) {
                // The hero slides to the seat after the first 30 percent, once the opening part of
                // the animation has played.
                Approach(sitPoint->GetPosition());
                TurnToward(sitPoint->GetRotation(), 250);
            } else {
                // The hero is the seat's child, so the identity as local rotation means facing the
                // way the seat does.
                self.SetLocalRotation(
                    RotateTowards(self.GetLocalRotation(), glm::quat(1, 0, 0, 0), 500 * Time::DeltaTime()));
            }
            break;
        case vPlayerCarStatus::RollDoor:
            if (t >= 1) {
                if (m_Animator) m_Animator->SetFloat("CarStatus", 4);
                PlayState(kDriveCar);
                if (carController) PlaySound(carController->closeDoorSound.Get());
                playerCarStatus = vPlayerCarStatus::Sit;
            } else if (t > 0.5f) {
                // The door is pulled shut in the second half; its closing sound follows when the
                // step ends.
                SwingDoor(0, 250);
            }
            break;
        case vPlayerCarStatus::Sit:
            Seat(carComponents->cameraViewSetting);
            // A request made before the sitting animation has played through once is not acted on
            // yet.
            if (t >= 1 && ExitRequest()) {
                keyArmed_ = false;
                if (m_Animator) m_Animator->SetFloat("CarStatus", 5);
                PlayState(kDriveCar);
                // Takes the vehicle out of the Player status before the hero starts to climb out.
                SetStatus(static_cast<int>(VehicleStatus::EmptyOn));
                if (carController) PlaySound(carController->openDoorSound.Get());
                playerCarStatus = vPlayerCarStatus::OutCar;
            }
            break;
        case vPlayerCarStatus::OutCar:
            if (t >= 1) {
                if (m_Animator) m_Animator->SetFloat("CarStatus", 6);
                PlayState(kDriveCar);
                playerCarStatus = vPlayerCarStatus::CloseDoor;
            } else if (t > 0.3f) {
                Approach(handleTrigger->GetPosition());
                TurnToward(handleTrigger->GetRotation(), 250);
            } else if (t > 0.1f) {
                SwingDoor(45, 250);
            }
            break;
        case vPlayerCarStatus::CloseDoor:
            // The view returns to the hero while he is still shutting the door.
            HeroCamera(true);
            if (t > 0.5f) {
                // With the flag down, Update stops calling this sequence, and a new vehicle can be
                // taken.
                gettingOnCar = false;
                Release();
                if (carController) PlaySound(carController->closeDoorSound.Get());
                playerCarStatus = vPlayerCarStatus::Idle;
            } else if (t > 0.2f) {
                SwingDoor(0, 250);
                // Lets the animator leave the driving state while the door swings shut.
                if (m_Animator) m_Animator->SetBool("DriveCar", false);
            }
            break;
    }
}

// One frame of the animated bike sequence. It works like the car's but has no door: walk to the
// handle, get on, sit, get off, with BikeStatus 1 to 3 for the steps after the walk.
void DriveVehicleCharacter::GetinBike() {
    const float t = NormalizedTime();
    Transform& self = GetTransform();
    switch (playerBikeStatus) {
        case vPlayerBikeStatus::Idle:
            ParentToSeat();
            ComponentsStatus(false);
            Approach(handleTrigger->GetPosition());
            TurnToward(handleTrigger->GetRotation(), 250);
            if (SamePlace(self.GetPosition(), handleTrigger->GetPosition()) &&
                SameTurn(self.GetRotation(), handleTrigger->GetRotation())) {
                if (m_Animator) {
                    m_Animator->SetFloat("BikeStatus", 1);
                    m_Animator->SetBool("DriveBike", true);
                    m_Animator->Play(kDriveBike, 0);
                }
                playerBikeStatus = vPlayerBikeStatus::GettingOn;
            }
            break;
        case vPlayerBikeStatus::GettingOn:
            // The bike's counterpart of the car's driving flag, cleared as soon as the hero starts
            // to get on.
            bikeComponents->driving = false;
            if (t >= 1) {
                if (m_Animator) m_Animator->SetFloat("BikeStatus", 2);
                playerBikeStatus = vPlayerBikeStatus::Sit;
            } else if (t > 0.4f) {
                // The first 40 percent of the animation plays on the spot; then the hero is moved
                // onto the seat.
                Approach(sitPoint->GetPosition());
                TurnToward(sitPoint->GetRotation(), 250);
            }
            break;
        case vPlayerBikeStatus::Sit:
            // Repeated each frame so that the hands and feet stay on the bike's own targets; the
            // head is left free here.
            RiderIk(false);
            Seat(bikeComponents->cameraViewSetting);
            if (t >= 1 && ExitRequest()) {
                keyArmed_ = false;
                if (m_Animator) {
                    m_Animator->SetFloat("BikeStatus", 3);
                    // Restarts whatever state is playing, found by its hash, so that the progress
                    // for getting off counts from 0.
                    m_Animator->Play(m_Animator->GetCurrentStateInfo(0).nameHash, 0, 0);
                }
                SetStatus(static_cast<int>(VehicleStatus::EmptyOn));
                playerBikeStatus = vPlayerBikeStatus::GettingOff;
            }
            break;
        case vPlayerBikeStatus::GettingOff:
            HeroCamera(true);
            if (t > 0.8f) {
                // The hero is let go at 80 percent, before the animation ends, with the move to
                // the handle confined to the stretch from 40 percent on.
                gettingOnBike = false;
                Release();
                RiderIkOff();
                playerBikeStatus = vPlayerBikeStatus::Idle;
            } else if (t > 0.4f) {
                Approach(handleTrigger->GetPosition());
                TurnToward(handleTrigger->GetRotation(), 250);
                if (m_Animator) m_Animator->SetBool("DriveBike", false);
            }
            break;
    }
}

// Points the hero's hands and feet at the bike's targets and turns the IK on. The head follows
// only if the caller wants it and the bike asks for it. Needs bikeComponents to be set.
void DriveVehicleCharacter::RiderIk(bool withHead) {
    driverIkControl = GetComponent<IkControll>();
    if (!driverIkControl) return;
    driverIkControl->rightHandObj = bikeComponents->rightHand;
    driverIkControl->leftHandObj = bikeComponents->leftHand;
    driverIkControl->leftFoot = bikeComponents->leftFoot;
    driverIkControl->rightFoot = bikeComponents->rightFoot;
    driverIkControl->ikActive = true;
    if (withHead && bikeComponents->lookAtHead) driverIkControl->headLookAt = bikeComponents->headLookAt;
}

void DriveVehicleCharacter::RiderIkOff() {
    // Looks the component up again instead of using driverIkControl, so it also works where
    // RiderIk has not run, as when ReleaseAtOnce ends a car ride.
    if (auto* ik = GetComponent<IkControll>()) ik->ikActive = false;
}

// The car without entry steps. The whole method runs each frame: it puts the hero in the seat,
// renews the seated state and then looks for a request to leave, so entry and exit can even fall
// in the same call.
void DriveVehicleCharacter::GetinCarDirectly() {
    Transform& self = GetTransform();
    ComponentsStatus(false);
    ParentToSeat();
    carComponents->driving = false;
    // The position jumps to the seat at once, while the rotation still turns there over several
    // frames.
    self.SetPosition(sitPoint->GetPosition());
    TurnToward(sitPoint->GetRotation(), 250);
    playerCarStatus = vPlayerCarStatus::Sit;
    if (m_Animator) {
        m_Animator->SetBool("DriveCar", true);
        // 4 is the value the animated sequence uses for sitting.
        m_Animator->SetFloat("CarStatus", 4);
    }
    PlayState(kDriveCar);
    Seat(carComponents->cameraViewSetting);
    // The keyboard gets the same way out as on a bike: without it a keyboard player stays seated for good.
    if (!ExitRequest()) return;
    keyArmed_ = false;
    HeroCamera(true);
    gettingOnBike = false;
    playerCarStatus = vPlayerCarStatus::Idle;
    // Lowered before the hero is released, so that the next Update does not seat him again.
    gettingOnCar = false;
    Release();
    // Placed after Release: he is detached by then, so his place no longer depends on the seat.
    self.SetPosition(handleTrigger->GetPosition());
    // Toward the trigger's heading only, so he stands upright even beside a car on a slope.
    TurnToward(Heading(handleTrigger->GetRotation()), 250);
    if (m_Animator) m_Animator->SetBool("DriveCar", false);
    SetStatus(static_cast<int>(VehicleStatus::EmptyOn));
}

// The bike without entry steps, run each frame like the car's version, with the rider's IK added.
void DriveVehicleCharacter::GetInBikeDirectly() {
    Transform& self = GetTransform();
    ComponentsStatus(false);
    ParentToSeat();
    bikeComponents->driving = false;
    self.SetPosition(sitPoint->GetPosition());
    TurnToward(sitPoint->GetRotation(), 250);
    playerBikeStatus = vPlayerBikeStatus::Sit;
    if (m_Animator) {
        m_Animator->SetBool("DriveBike", true);
        // 2 is the sitting value, as in the animated bike sequence.
        m_Animator->SetFloat("BikeStatus", 2);
    }
    PlayState(kDriveBike);
    // Unlike the animated sequence, this one also lets the head follow the bike's look target.
    RiderIk(true);
    Seat(bikeComponents->cameraViewSetting);
    if (!ExitRequest()) return;
    keyArmed_ = false;
    HeroCamera(true);
    gettingOnCar = false;
    gettingOnBike = false;
    playerBikeStatus = vPlayerBikeStatus::Idle;
    Release();
    self.SetPosition(handleTrigger->GetPosition());
    TurnToward(Heading(handleTrigger->GetRotation()), 250);
    if (m_Animator) m_Animator->SetBool("DriveBike", false);
    // Turned off on the way out, or his hands and feet would keep reaching for the bike as he
    // walks away.
    RiderIkOff();
    SetStatus(static_cast<int>(VehicleStatus::EmptyOn));
}

// The run-time state is registered beside the settings. Two methods can be called by name: one to
// switch the hero's parts, the other to put him in a given vehicle.
SKY_REGISTER(DriveVehicleCharacter, sky::Component) {
    type.Field("directSit", &DriveVehicleCharacter::directSit)
        .Field("characterComponents", &DriveVehicleCharacter::characterComponents)
        .Field("eventEnterVehicle", &DriveVehicleCharacter::eventEnterVehicle)
        .Field("eventExitVehicle", &DriveVehicleCharacter::eventExitVehicle)
        .Field("playerCarStatus", &DriveVehicleCharacter::playerCarStatus)
        .Field("playerBikeStatus", &DriveVehicleCharacter::playerBikeStatus)
        .Field("gettingOnCar", &DriveVehicleCharacter::gettingOnCar)
        .Field("gettingOnBike", &DriveVehicleCharacter::gettingOnBike)
        .Field("m_Animator", &DriveVehicleCharacter::m_Animator)
        .Field("carComponents", &DriveVehicleCharacter::carComponents)
        .Field("bikeComponents", &DriveVehicleCharacter::bikeComponents)
        .Field("driverIkControl", &DriveVehicleCharacter::driverIkControl)
        .Field("aiVehicle", &DriveVehicleCharacter::aiVehicle)
        .Field("carController", &DriveVehicleCharacter::carController)
        .Field("bikeController", &DriveVehicleCharacter::bikeController)
        .Field("handleTrigger", &DriveVehicleCharacter::handleTrigger)
        .Field("door", &DriveVehicleCharacter::door)
        .Field("sitPoint", &DriveVehicleCharacter::sitPoint)
        .Field("driveAbleVehicle", &DriveVehicleCharacter::driveAbleVehicle)
        .Op("ComponentsStatus", &DriveVehicleCharacter::ComponentsStatus)
        .Op("SetPlayerVehicle", &DriveVehicleCharacter::SetPlayerVehicle);
}

}  // namespace sky::game
