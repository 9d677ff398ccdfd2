#pragma once
#include "engine/core/Ref.h"

namespace sky {
class Collider;
class Rigidbody;
}  // namespace sky

namespace sky::character {
class FreeClimb;
class HeadTrack;
class ItemManager;
class LockOn;
class MeleeManager;
class ShooterManager;
class ThirdPersonController;
class ThirdPersonInput;
}  // namespace sky::character

namespace sky::game {

class DriveVehicleCharacter;

/// The hero's own parts that a vehicle seat switches off: body, collider, locomotion, input,
/// melee, shooting, lock-on and head tracking. The item manager, free climbing and the entry
/// component itself ride along for whoever needs them and are never switched. Parts left empty
/// are taken from the hero's own object.
struct CharacterComponents {
    Ref<Rigidbody> rigidbody;
    Ref<Collider> collider;
    Ref<character::ThirdPersonController> thirdPersonController;
    Ref<character::ThirdPersonInput> thirdPersonInput;
    Ref<character::MeleeManager> meleeManager;
    Ref<character::ShooterManager> shooterManager;
    Ref<character::LockOn> lockOn;
    Ref<character::HeadTrack> headTrack;
    Ref<character::ItemManager> itemManager;
    Ref<character::FreeClimb> freeClimb;
    Ref<DriveVehicleCharacter> driveVehicleCharacter;
};

}  // namespace sky::game
