/*
 * Registers the set of hero parts as a record, so that a component can hold it as one field, as
 * DriveVehicleCharacter does. A part assigned in data is kept, and one left empty is looked up on
 * the hero when that component wakes. The part headers are included here because the record's own
 * header only forward-declares the types its references point to.
 */
#include "game/vehicles/CharacterComponents.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/DriveVehicleCharacter.h"
#include "kits/character/FreeClimb.h"
#include "kits/character/HeadTrack.h"
#include "kits/character/ItemManager.h"
#include "kits/character/LockOn.h"
#include "kits/character/MeleeManager.h"
#include "kits/character/ShooterManager.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/character/ThirdPersonInput.h"

namespace sky::game {

SKY_RECORD(CharacterComponents) {
    type.Field("rigidbody", &CharacterComponents::rigidbody)
        .Field("collider", &CharacterComponents::collider)
        .Field("thirdPersonController", &CharacterComponents::thirdPersonController)
        .Field("thirdPersonInput", &CharacterComponents::thirdPersonInput)
        .Field("meleeManager", &CharacterComponents::meleeManager)
        .Field("shooterManager", &CharacterComponents::shooterManager)
        .Field("lockOn", &CharacterComponents::lockOn)
        .Field("headTrack", &CharacterComponents::headTrack)
        .Field("itemManager", &CharacterComponents::itemManager)
        .Field("freeClimb", &CharacterComponents::freeClimb)
        .Field("driveVehicleCharacter", &CharacterComponents::driveVehicleCharacter);
}

}  // namespace sky::game
