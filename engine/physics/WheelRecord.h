#pragma once
// For the physics module's sources only.
#include "engine/physics/PhysicsHandle.h"

namespace sky {

class WheelCollider;
struct BodyRecord;

/// What the physics world keeps for one wheel: the body it pushes.
struct WheelRecord {
    WheelCollider* wheel = nullptr;
    PhysicsLink* link = nullptr;
    BodyRecord* body = nullptr;
};

}  // namespace sky
