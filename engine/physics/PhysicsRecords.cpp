/*
 * Creates and destroys the record tables where Bullet's full types are visible.
 */
#include "engine/physics/PhysicsRecords.h"

#include <btBulletDynamicsCommon.h>

namespace sky {

PhysicsRecords::PhysicsRecords() = default;
PhysicsRecords::~PhysicsRecords() = default;

}  // namespace sky
