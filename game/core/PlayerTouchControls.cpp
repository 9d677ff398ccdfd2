/*
 * Reads the touch sticks and buttons each frame and feeds them to the hero, the vehicle in use and
 * the camera. Start hands the driving controls to the vehicle manager once; Update then decides
 * whether the move stick steers or walks. Every partner is optional and tested before use, so a
 * scene without vehicles still gets walking and looking.
 */
#include "game/core/PlayerTouchControls.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonInput.h"
#include "kits/touch/TouchJoystick.h"
#include "kits/touch/TouchSystem.h"
#include "kits/vehicle/AIVehicle.h"
#include "kits/vehicle/VehicleInputManager.h"

namespace sky::game {
namespace {

/// A touch button bound to the key came down this frame.
bool Tapped(KeyCode key) {
    const touch::TouchSystem* touch = touch::TouchSystem::TryGet();
    // Down now but not in the frame before, so a button held down requests one jump and not one
    // per frame.
    return touch && touch->GetKey(key) && !touch->GetKeyBefore(key);
}

}  // namespace

void PlayerTouchControls::Awake() {
    if (!SystemInfo::IsHandheld()) GetGameObject().SetActive(false);
}

void PlayerTouchControls::Start() {
    vehicle::VehicleInputManager* vehicles = vehicle::VehicleInputManager::Instance();
    if (!vehicles) return;
    vehicles->controlMode = vehicle::ControlMode::Touch;
    // On a phone the stick drives: the vehicle kit's own button row is never shown, so it goes.
    if (!drivingControls) return;
    // The comparison matters: if the manager already refers to these same controls, destroying its
    // row would destroy the ones assigned next.
    if (vehicles->touchControls && vehicles->touchControls != drivingControls)
        Destroy(vehicles->touchControls.Get());
    vehicles->touchControls = drivingControls;
}

void PlayerTouchControls::Update() {
    const glm::vec2 move = moveStick ? moveStick->GetValue() : glm::vec2(0);
    vehicle::VehicleInputManager* vehicles = vehicle::VehicleInputManager::Instance();
    // A vehicle alone is not enough; the drive request must be set too, or the stick goes on
    // walking the hero.
    const bool driving = vehicles && vehicles->driveRequest && vehicles->vehicle;
    if (driving) {
        vehicles->SetSteer(move.x);
        vehicles->SetThrottle(move.y);
    }
    if (hero) {
        // Zero is sent while driving instead of skipping the call, so the walk input from before
        // he got in does not linger.
        hero->SetMoveInput(driving ? glm::vec2(0) : move);
        // Uses the stick's distance from its centre, so direction does not matter: at the default
        // 0.9, (0.6, 0.7) has length about 0.92 and runs, while (0.5, 0.5) at about 0.71 walks.
        hero->SetSprintInput(!driving && glm::length(move) >= runThreshold);
        if (Tapped(KeyCode::Space)) hero->RequestJump();
        if (Tapped(KeyCode::Mouse0)) hero->RequestAttack();
    }
    if (heroCamera && lookStick) {
        // Scaling by the frame time makes the turn independent of the frame rate: at 180 degrees
        // per second, a full push turns 3.6 degrees in a 0.02 s frame.
        const glm::vec2 look = lookStick->GetValue();
        // Stick up looks up, as the mouse moved up does.
        heroCamera->AddLookInput(glm::vec2(look.x, -look.y) * (lookSpeed * Time::DeltaTime()));
    }
}

// Update no longer refreshes the inputs once this is disabled, so the last stick position has to
// be cleared here.
void PlayerTouchControls::OnDisable() {
    if (!hero) return;
    hero->SetMoveInput(glm::vec2(0));
    hero->SetSprintInput(false);
}

SKY_REGISTER(PlayerTouchControls, sky::Component) {
    type.Field("moveStick", &PlayerTouchControls::moveStick)
        .Field("lookStick", &PlayerTouchControls::lookStick)
        .Field("hero", &PlayerTouchControls::hero)
        .Field("heroCamera", &PlayerTouchControls::heroCamera)
        .Field("drivingControls", &PlayerTouchControls::drivingControls)
        .Field("lookSpeed", &PlayerTouchControls::lookSpeed)
        .Field("runThreshold", &PlayerTouchControls::runThreshold);
}

}  // namespace sky::game
