#pragma once
#include <cstdint>

namespace sky {

class PhysicsWorld;

/// A record in one of a physics world's tables: its slot, and the generation the slot had when
/// the record was made there. Once the record is gone the slot's generation moves on, so an old
/// handle finds nothing. Generation 0 is never given out: a default handle is empty.
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool operator==(const PhysicsHandle&) const = default;
};

/// A physics component's way to its record: the world that keeps the record and the handle there.
/// The world fills it the first time the component joins and empties it when the record goes
/// (the component is destroyed, or the world goes first).
struct PhysicsLink {
    PhysicsWorld* world = nullptr;
    PhysicsHandle handle;
};

}  // namespace sky
