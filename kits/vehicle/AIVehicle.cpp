/*
 * Turns a vehicle's status into driving commands each frame: traffic follows its road, the
 * player's input is passed on, and empty vehicles are held on the brake. For traffic, ChooseDetail
 * first settles whether the car is full or a dummy, because DriveOnRoad then sends its steering
 * and speed limit to Move or MoveDummy accordingly. The target waypoint and the obstacle gap carry
 * over from frame to frame.
 */
#include "kits/vehicle/AIVehicle.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "kits/vehicle/RoadPath.h"
#include "kits/vehicle/TrafficManager.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputManager.h"

namespace sky::vehicle {
namespace {
// Hits whose surface faces up this much are the road itself, not something on it.
constexpr float kGroundNormal = 0.7f;
// A dummy looks ahead (and for its ground) once in this many frames.
constexpr int kDummyLookAheadFrames = 6;
// A car drives full this long (just made, just woken, just knocked about) before it may become a dummy.
constexpr float kSettleSeconds = 1;
}  // namespace

void AIVehicle::Awake() {
    GameObject& go = GetGameObject();
    if (go.CompareTag("Untagged")) go.SetTag("Vehicle");
    controller_ = GetComponent<VehicleController>();
}

void AIVehicle::Start() {
    // A controller added after this component is found here.
    if (!controller_) controller_ = GetComponent<VehicleController>();
    if (controller_) {
        controller_->SetEngineOn(status != VehicleStatus::EmptyOff);
    } else {
        Log::Error("{}: AIVehicle needs a car or bike controller on the same object",
                   GetGameObject().GetPath());
    }
    if (path && targetWaypoint < 0) PickWaypointAhead();
}

VehicleController* AIVehicle::GetController() const {
    return controller_.Get();
}

void AIVehicle::SetStatus(int value) {
    if (value < static_cast<int>(VehicleStatus::EmptyOff) ||
        value > static_cast<int>(VehicleStatus::Player)) {
        Log::Error("{}: vehicle status {} is not 0 (EmptyOff) to 3 (Player)", GetGameObject().GetPath(),
                   value);
        return;
    }
    status = static_cast<VehicleStatus>(value);
    // Only traffic may be a dummy. Ending it here spares the new driver the wait for the next
    // Update, which makes the same check.
    if (status != VehicleStatus::AI) MakeFull();
    if (controller_) controller_->SetEngineOn(status != VehicleStatus::EmptyOff);
}

void AIVehicle::SetPath(RoadPath* road, int nextWaypoint) {
    path = road;
    targetWaypoint = nextWaypoint;
    if (path && targetWaypoint < 0) PickWaypointAhead();
}

// Takes the nearest waypoint, or the one after it when the nearest lies behind the car (negative
// local z) and the road goes on. If FindNearest gives no index, the target stays as it was, and a
// negative target makes DriveOnRoad stop the car.
void AIVehicle::PickWaypointAhead() {
    const int nearest = path->FindNearest(GetTransform().GetPosition());
    if (nearest < 0) return;
    const glm::vec3 local = GetTransform().InverseTransformPoint(path->GetWaypoint(nearest));
    const int next = path->GetNextIndex(nearest);
    targetWaypoint = local.z < 0 && next >= 0 ? next : nearest;
}

bool AIVehicle::IsDummy() const {
    return controller_ && controller_->IsDummy();
}

void AIVehicle::MakeFull() {
    if (IsDummy()) controller_->EndDummy();
}

// Update does not run while this is disabled, so nothing would turn a dummy back when the player
// comes near.
void AIVehicle::OnDisable() {
    MakeFull();
}

// Uses two distances so that a car near the border does not flip back and forth. With fullDistance
// 60 and dummyDistance 80, a car 70 away stays what it is: a full one needs more than 80 to
// change, a dummy less than 60. The nearer of player and camera counts, measured flat and compared
// as squares.
void AIVehicle::ChooseDetail(VehicleController& controller) {
    const TrafficManager* traffic = TrafficManager::Instance();
    const Camera* camera = Camera::GetMain();
    const bool dummy = controller.IsDummy();
    if (!traffic || !traffic->player || !camera || !(traffic->dummyDistance > 0)) {
        MakeFull();
        return;
    }
    const glm::vec3 at = GetTransform().GetPosition();
    const auto flatSquared = [&at](const glm::vec3& p) {
        return (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
    };
    const float nearest = std::min(flatSquared(traffic->player->GetPosition()),
                                   flatSquared(camera->GetTransform().GetPosition()));
    if (dummy) {
        if (nearest < traffic->fullDistance * traffic->fullDistance) MakeFull();
        return;
    }
    fullFor_ += Time::DeltaTime();
    // BeginDummy is asked last, once the car has settled and is far enough. If it refuses,
    // fullFor_ keeps its value and the question comes again next frame.
    if (fullFor_ < kSettleSeconds || nearest <= traffic->dummyDistance * traffic->dummyDistance ||
        !controller.BeginDummy())
        return;
    // Time spent as a dummy is not counted, so the settling time starts from zero once the car is
    // full again.
    fullFor_ = 0;
    // Cars that turn dummies together look ahead in different frames: the frame is picked by
    // where the car is, which a run repeats exactly.
    lookAheadSlot_ =
        static_cast<int>(std::fmod(std::abs(at.x) + std::abs(at.z), 1.f * kDummyLookAheadFrames));
}

void AIVehicle::Update() {
    VehicleController* controller = controller_.Get();
    if (!controller || !controller->IsActiveAndEnabled()) return;
    // Only plain traffic drives as a dummy (the status may have been written directly).
    if (status != VehicleStatus::AI) MakeFull();
    switch (status) {
        case VehicleStatus::AI:
            ChooseDetail(*controller);
            DriveOnRoad(*controller);
            break;
        case VehicleStatus::Player:
            DriveByPlayer(*controller);
            break;
        case VehicleStatus::EmptyOff:
        case VehicleStatus::EmptyOn:
            controller->Move(0, 0, 1);
            break;
    }
}

float AIVehicle::LookAhead() {
    Transform& t = GetTransform();
    const Transform& self = t.GetRoot();
    const glm::vec3 origin = t.TransformPoint(sensorOffset);
    const glm::vec3 ahead = t.GetForward();
    auto blocks = [&self](const RaycastHit& hit) {
        // A shared root means the hit belongs to this vehicle. A normal.y above 0.7 is a slope
        // under about 45 degrees and counts as road; a wall, with normal.y near 0, blocks.
        return &hit.collider->GetTransform().GetRoot() != &self && hit.normal.y <= kGroundNormal;
    };
    RaycastHit nearest;
    if (!Physics::Raycast(origin, ahead, nearest, obstacleDistance, obstacleMask,
                          QueryTriggerInteraction::Ignore))
        return Physics::kInfinity;
    if (blocks(nearest)) return nearest.distance;
    // The nearest hit was this vehicle or the road: look past it, into a list kept for it.
    Physics::RaycastAll(origin, ahead, pastHits_, obstacleDistance, obstacleMask, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& hit : pastHits_)
        if (blocks(hit)) return hit.distance;
    return Physics::kInfinity;
}

// The two kinds take different commands: a dummy is given a wanted speed of 0, a full car no
// throttle and full brake.
void AIVehicle::Stop(VehicleController& controller) {
    if (controller.IsDummy())
        controller.MoveDummy(0, 0, Time::DeltaTime(), false);
    else
        controller.Move(0, 0, 1);
}

void AIVehicle::DriveOnRoad(VehicleController& controller) {
    if (!path || path->GetWaypointCount() == 0 || targetWaypoint < 0) {
        Stop(controller);
        return;
    }
    Transform& t = GetTransform();
    glm::vec3 local = t.InverseTransformPoint(path->GetWaypoint(targetWaypoint));
    // Reached, or just passed at close range: on to the next one.
    const float flat = std::hypot(local.x, local.z);
    // The second test drops a waypoint missed on a wide line. With waypointRadius 4, one 6 units
    // behind counts as passed, while one 6 units ahead is still driven to. Without it the car
    // would turn round for the missed point.
    if (flat < waypointRadius || (local.z < 0 && flat < 2 * waypointRadius)) {
        targetWaypoint = path->GetNextIndex(targetWaypoint);
        // The negative index is kept, so later frames stop at the check above until a new target
        // is set.
        if (targetWaypoint < 0) {
            Stop(controller);
            return;
        }
        local = t.InverseTransformPoint(path->GetWaypoint(targetWaypoint));
    }
    // Angle from straight ahead, positive toward local +X. A waypoint at local x 5, z 5 is 45
    // degrees off: with maxSteerAngle 30 the steer clamps to 1, and the limit below halves
    // cruiseSpeed.
    const float angle = glm::degrees(std::atan2(local.x, local.z));
    const float steer =
        controller.maxSteerAngle > 0 ? std::clamp(angle / controller.maxSteerAngle, -1.f, 1.f) : 0.f;
    // Slow into bends and for what is ahead.
    float limit = cruiseSpeed * std::clamp(1 - std::abs(angle) / 90, 0.35f, 1.f);
    const float speed = controller.GetSpeed();
    const bool dummy = controller.IsDummy();
    const float dt = Time::DeltaTime();
    // Far away the look ahead comes every few frames; in between the gap closes as if what was
    // seen stood still.
    const bool lookNow = !dummy || (Time::FrameCount() + lookAheadSlot_) % kDummyLookAheadFrames == 0;
    // A dummy with slot 2 looks in frames whose count leaves 4 when divided by 6. Between looks,
    // rolling backward does not widen the gap, and an infinite gap is left alone.
    if (lookNow)
        obstacleGap_ = LookAhead();
    else if (obstacleGap_ < Physics::kInfinity)
        obstacleGap_ = std::max(obstacleGap_ - std::max(speed, 0.f) * dt, 0.f);
    // The limit falls in a straight line from obstacleDistance to stopDistance. With 12 and 3, a
    // gap of 7.5 leaves half the limit, and 3 or less leaves none. The floor on room avoids a
    // division by zero when both distances are equal.
    if (obstacleGap_ < obstacleDistance) {
        const float room = std::max(obstacleDistance - stopDistance, 0.01f);
        limit *= std::clamp((obstacleGap_ - stopDistance) / room, 0.f, 1.f);
    }
    if (dummy) {
        controller.MoveDummy(steer, limit < 0.1f ? 0.f : limit, dt, lookNow);
        return;
    }
    // Between limit and limit + 0.5 the car coasts, which keeps it from switching between throttle
    // and brake. With a limit of 10, speed 9 gives throttle 0.6, 10.3 gives neither, and 12 gives
    // brake 0.5.
    float throttle = 0;
    float brake = 0;
    if (limit < 0.1f) {
        brake = 1;
    } else if (speed < limit) {
        throttle = std::min(1.f, (limit - speed) * 0.5f + 0.1f);
    } else if (speed > limit + 0.5f) {
        brake = std::clamp((speed - limit) * 0.25f, 0.f, 1.f);
    }
    controller.Move(steer, throttle, brake);
}

void AIVehicle::DriveByPlayer(VehicleController& controller) {
    const VehicleInputManager* manager = VehicleInputManager::Instance();
    DriveInput input = manager ? manager->GetDriveInput() : VehicleInputManager::KeyboardInput();
    // Pulling back while rolling forward brakes; standing, it reverses.
    if (input.throttle < 0 && controller.GetSpeed() > 1) {
        input.brake = std::max(input.brake, -input.throttle);
        input.throttle = 0;
    }
    controller.Move(input.steer, input.throttle, input.brake);
}

// SetStatus has two overloads, so the cast is needed to pick the one taking an int.
SKY_REGISTER(AIVehicle, sky::Component) {
    type.Field("status", &AIVehicle::status)
        .Field("path", &AIVehicle::path)
        .Field("targetWaypoint", &AIVehicle::targetWaypoint)
        .Field("cruiseSpeed", &AIVehicle::cruiseSpeed)
        .Field("waypointRadius", &AIVehicle::waypointRadius)
        .Field("obstacleDistance", &AIVehicle::obstacleDistance)
        .Field("stopDistance", &AIVehicle::stopDistance)
        .Field("obstacleMask", &AIVehicle::obstacleMask)
        .Field("sensorOffset", &AIVehicle::sensorOffset)
        .ReadOnly("obstacleGap", &AIVehicle::GetObstacleGap)
        .ReadOnly("dummy", &AIVehicle::IsDummy)
        .Op("SetStatus", static_cast<void (AIVehicle::*)(int)>(&AIVehicle::SetStatus));
}

}  // namespace sky::vehicle
