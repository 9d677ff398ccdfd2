#include "app/DemoTrip.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/DemoPilot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicleCharacter.h"
#include "game/vehicles/ExplodeSceneObject.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/VehicleController.h"

namespace sky {
namespace {
// A drive worth the name: the car taken stands at least this far from the site (near the site,
// the hero walks to a car farther off and drives back).
constexpr float kTripDistance = 20;
// Cars to yank: far enough to see the throw, near enough for the rope (50).
constexpr float kYankMin = 6;
constexpr float kYankMax = 45;
// Cars aimed at before the trip goes on without a yank; a car the view is on but that something
// (a building) hides this long is given up for the next one.
constexpr size_t kYanksTried = 4;
constexpr float kHiddenTime = 0.75f;
// A car to drive must be this near the hero.
constexpr float kCarReach = 40;
// Where the car stops short of the site, so the hero arrives on foot and not in the crowd.
constexpr float kStopShort = 8;
// The view counts as aimed once within this many degrees of the car.
constexpr float kAimed = 2;
// Seconds each step may take before the trip moves on without it.
constexpr float kAimTime = 5;
constexpr float kYankTime = 8;
constexpr float kWalkToCarTime = 12;
// Doors tried before the hero goes on foot.
constexpr size_t kCarsTried = 3;
constexpr float kGetInTime = 8;
constexpr float kDriveTime = 60;
constexpr float kGetOutTime = 6;
// Around a car on the way to its door: a car is 4 long and 1.8 wide, and the streets' way does not
// know it stands there, so the hero goes round its nose or tail this far out instead of pushing it.
constexpr float kRoundEnd = 3.2f;
constexpr float kRoundSide = 1.7f;
// A leg of that way counts as walked this near its end.
constexpr float kLegReached = 0.7f;
// Before yanking beside the car just left, the hero walks this far from it (past kYankMin, so
// that car may be the one yanked), for at most this long.
constexpr float kStepAway = 8;
constexpr float kStepAwayTime = 5;
// The timeline notes the drive under way this long after it starts.
constexpr double kDrivingSaid = 2;
// Holding F this long asks to get in or out; the view settles a moment once seated.
constexpr float kHoldF = 0.2f;
constexpr float kSeatedPause = 1.25f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

GameObject* Hero() {
    return GameObject::FindWithTag("Player");
}

game::DriveVehicleCharacter* Driving() {
    return GameObject::FindObjectOfType<game::DriveVehicleCharacter>();
}

/// A car still whole: in the scene, not blown up.
bool Whole(const GameObject& car) {
    const auto* explode = car.GetComponent<game::ExplodeSceneObject>();
    return car.IsActiveInHierarchy() && explode && !explode->HasExploded();
}

/// The shown HUD element at `path` (found only while shown).
bool Shown(const char* path) {
    return GameObject::Find(path) != nullptr;
}

/// The nearest whole car standing still (parked or left, not in traffic), none of `besides`,
/// whose distance from `from` lies in [minimum, maximum].
GameObject* NearestCar(const glm::vec3& from, float minimum, float maximum,
                       const std::vector<Ref<GameObject>>& besides, const glm::vec3* awayFrom = nullptr) {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (game::CarComponents* parts : GameObject::FindObjectsOfType<game::CarComponents>()) {
        GameObject& car = parts->GetGameObject();
        if (std::find(besides.begin(), besides.end(), &car) != besides.end() || !Whole(car) ||
            !parts->handleTrigger)
            continue;
        const auto* driver = car.GetComponent<vehicle::AIVehicle>();
        if (!driver || driver->GetStatus() == vehicle::VehicleStatus::AI) continue;
        if (awayFrom && FlatDistance(car.GetTransform().GetPosition(), *awayFrom) < kTripDistance) continue;
        const float d = FlatDistance(car.GetTransform().GetPosition(), from);
        if (d >= minimum && d <= maximum && d < bestDistance) {
            bestDistance = d;
            best = &car;
        }
    }
    return best;
}
}  // namespace

DemoTrip::DemoTrip(DemoPilot& pilot, Say say, const glm::vec3& site)
    : pilot_(pilot), say_(std::move(say)), site_(site) {}

void DemoTrip::Go(Step step) {
    pilot_.Release();
    doorLeg_ = step == Step::ToCar ? DoorLeg::Start : DoorLeg::Door;
    step_ = step;
    stepStart_ = Time::GameTime();
}

glm::vec3 DemoTrip::DoorWay(const glm::vec3& hero) {
    const Transform& body = car_->GetTransform();
    const glm::vec3 centre = body.GetPosition();
    const glm::vec3 door = car_->GetComponent<game::CarComponents>()->handleTrigger->GetPosition();
    glm::vec3 forward = body.GetForward();
    forward.y = 0;
    forward = glm::normalize(forward);
    glm::vec3 out{forward.z, 0, -forward.x};  // across the car, toward the door's side
    if (glm::dot(door - centre, out) < 0) out = -out;
    const glm::vec3 from = hero - centre;
    const float along = glm::dot(from, forward);
    const float end = along >= 0 ? kRoundEnd : -kRoundEnd;
    if (doorLeg_ == DoorLeg::Start) {
        // On the door's side already: straight to it; else round the nearer end of the car, first
        // past the far side when the hero stands beside it.
        doorLeg_ = glm::dot(from, out) > 1       ? DoorLeg::Door
                   : std::abs(along) < kRoundEnd ? DoorLeg::FarCorner
                                                 : DoorLeg::NearCorner;
    }
    const glm::vec3 farCorner = centre + forward * end - out * kRoundSide;
    const glm::vec3 nearCorner = centre + forward * end + out * kRoundSide;
    if (doorLeg_ == DoorLeg::FarCorner && FlatDistance(hero, farCorner) < kLegReached)
        doorLeg_ = DoorLeg::NearCorner;
    if (doorLeg_ == DoorLeg::NearCorner && FlatDistance(hero, nearCorner) < kLegReached)
        doorLeg_ = DoorLeg::Door;
    switch (doorLeg_) {
        case DoorLeg::FarCorner:
            return farCorner;
        case DoorLeg::NearCorner:
            return nearCorner;
        default:
            return door;
    }
}

float DemoTrip::SinceStep() const {
    return static_cast<float>(Time::GameTime() - stepStart_);
}

bool DemoTrip::Update() {
    GameObject* hero = Hero();
    auto* drive = Driving();
    if (!drive) {
        Go(Step::Done);
        return true;
    }
    const glm::vec3 at = hero ? hero->GetTransform().GetPosition() : driveFrom_;
    switch (step_) {
        case Step::Choose: {
            if (!hero) {
                Go(Step::Done);
                break;
            }
            // The car to drive stands well away from the site, so there is a stretch to drive.
            car_ = NearestCar(at, 0, kCarReach, {}, &site_);
            if (!car_) car_ = NearestCar(at, 0, kCarReach, {});
            triedYanks_ = {car_};
            yanked_ = NearestCar(at, kYankMin, kYankMax, triedYanks_);
            hiddenFor_ = 0;
            Go(yanked_ ? Step::Aim : car_ ? Step::ToCar : Step::Done);
            break;
        }
        case Step::Aim: {
            if (!yanked_ || !Whole(*yanked_) || SinceStep() > kAimTime || hiddenFor_ > kHiddenTime) {
                // Hidden or out of aim: the next car in reach, while there are cars left to try.
                triedYanks_.push_back(yanked_);
                yanked_ = triedYanks_.size() <= kYanksTried ? NearestCar(at, kYankMin, kYankMax, triedYanks_)
                                                            : nullptr;
                hiddenFor_ = 0;
                stepStart_ = Time::GameTime();
                if (yanked_) break;
                say_("grapple: no clear aim at a car, on without it");
                Go(car_ ? Step::ToCar : Step::Done);
                break;
            }
            const float error = pilot_.Aim(yanked_->GetTransform().GetPosition() + glm::vec3(0, 0.8f, 0));
            const bool aimed = error >= 0 && error < kAimed;
            const GameObject* centre = aimed ? DemoPilot::AtScreenCentre(50) : nullptr;
            const bool seen = centre && centre == yanked_.Get();
            // Only the city hides a car for good: people in the way walk on.
            const bool passing =
                centre && !seen && (centre->CompareTag("Human") || centre->CompareTag("Enemy"));
            hiddenFor_ = aimed && !seen && !passing ? hiddenFor_ + Time::DeltaTime() : 0;
            // Fired only when the button is up and the screen's centre shows that very car.
            if (seen && Shown("HUD/BtnGrapple")) {
                pilot_.Tap(KeyCode::F);
                hasYanked_ = true;
                say_(fmt::format("grapple: yanks {} from {:.0f} m", yanked_->GetName(),
                                 FlatDistance(yanked_->GetTransform().GetPosition(), at)));
                step_ = Step::Yanked;
                stepStart_ = Time::GameTime();
            }
            break;
        }
        case Step::Yanked:
            if (!yanked_ || !Whole(*yanked_)) {
                say_(fmt::format("{} explodes", yanked_ ? yanked_->GetName() : std::string("the car")));
                Go(car_ ? Step::ToCar : Step::Done);
            } else if (SinceStep() > kYankTime) {
                say_("the yanked car did not blow up");
                Go(car_ ? Step::ToCar : Step::Done);
            }
            break;
        case Step::ToCar: {
            if (!car_ || !Whole(*car_) || SinceStep() > kWalkToCarTime) {
                // That door is out of reach (the car pushed against something): the next car then.
                triedCars_.push_back(car_);
                car_ = nullptr;
                if (triedCars_.size() < kCarsTried) {
                    car_ = NearestCar(at, 0, kCarReach, triedCars_, &site_);
                    if (!car_) car_ = NearestCar(at, 0, kCarReach, triedCars_);
                }
                if (car_) {
                    Go(Step::ToCar);
                } else {
                    say_("no car to take: on foot");
                    Go(Step::Done);
                }
                break;
            }
            pilot_.Steer(DoorWay(at), 0.2f);
            // At the door (in its handle trigger), F held gets in.
            if (drive->driveAbleVehicle &&
                &drive->driveAbleVehicle->GetTransform().GetRoot().GetGameObject() == car_.Get()) {
                Go(Step::GettingIn);
                pilot_.HoldKey(KeyCode::F, true);
            }
            break;
        }
        case Step::GettingIn:
            if (SinceStep() >= kHoldF) pilot_.HoldKey(KeyCode::F, false);
            if (drive->playerCarStatus == game::vPlayerCarStatus::Sit && SinceStep() >= kSeatedPause) {
                say_(fmt::format("gets in {} and drives off", car_->GetName()));
                driveFrom_ = car_->GetTransform().GetPosition();
                driveStart_ = Time::GameTime();
                Go(Step::Drive);
            } else if (SinceStep() > kGetInTime) {
                say_("could not get in: on foot");
                Go(Step::Done);
            }
            break;
        case Step::Drive: {
            const auto* body = car_ ? car_->GetComponent<vehicle::VehicleController>() : nullptr;
            if (!body || !Whole(*car_)) {
                say_("the car is lost: on foot");
                Go(Step::Done);
                break;
            }
            const float speed = body->GetSpeed();
            const glm::vec3 carAt = car_->GetTransform().GetPosition();
            // Out of time: brakes where it is (its own place is within stopping distance).
            const bool late = SinceStep() > kDriveTime;
            pilot_.Drive(car_->GetTransform(), speed, late ? carAt : site_, kStopShort);
            const float left = FlatDistance(carAt, site_);
            if (!saidDriving_ && Time::GameTime() - driveStart_ >= kDrivingSaid) {
                saidDriving_ = true;
                say_(fmt::format("driving at {:.0f} km/h, {:.0f} m to go", std::abs(speed) * 3.6f, left));
            }
            if ((left <= kStopShort || late) && std::abs(speed) < 0.5f) {
                say_(fmt::format("drives {:.0f} m in {:.1f} s, {:.0f} m short of the site; gets out",
                                 FlatDistance(carAt, driveFrom_), Time::GameTime() - driveStart_, left));
                Go(Step::GettingOut);
                pilot_.HoldKey(KeyCode::F, true);
            }
            break;
        }
        case Step::GettingOut:
            if (SinceStep() >= kHoldF) pilot_.HoldKey(KeyCode::F, false);
            if (SinceStep() >= kHoldF && !drive->IsInVehicle()) {
                say_("out of the car, on foot");
                Go(Step::Done);
                // No car was yanked on the way out (none in reach, or each hidden): one more try
                // from here, the car just left aside.
                if (!hasYanked_ && !yankAgain_) {
                    yankAgain_ = true;
                    Go(Step::StepAway);
                }
            } else if (SinceStep() > kGetOutTime) {
                say_("could not get out");
                Go(Step::Done);
            }
            break;
        case Step::StepAway: {
            // Beside the door the F key (and so the grapple) belongs to the car: away from it first.
            const glm::vec3 from = car_ ? car_->GetTransform().GetPosition() : at;
            glm::vec3 away = at - from;
            away.y = 0;
            const float off = glm::length(away);
            if ((off >= kStepAway && !drive->driveAbleVehicle) || SinceStep() > kStepAwayTime) {
                // Any car in reach now, the one just left as well (it stands in plain view).
                car_ = nullptr;
                triedYanks_.clear();
                yanked_ = NearestCar(at, kYankMin, kYankMax, triedYanks_);
                hiddenFor_ = 0;
                Go(yanked_ ? Step::Aim : Step::Done);
                break;
            }
            pilot_.Steer(at + (off > 0.01f ? away / off : glm::vec3(1, 0, 0)) * 2.f, 0.f);
            break;
        }
        case Step::Done:
            return true;
    }
    return step_ == Step::Done;
}

}  // namespace sky
