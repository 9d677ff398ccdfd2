#pragma once
#include <cstdint>
#include <string>

namespace sky {

class LoadContext;
class Object;

namespace detail {
/// One slot of the process-wide table of live objects.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// Where the table's slots are now and how many there are: plain values (zero before the first
// object), so the handles of every frame resolve inline, without a call.
inline ObjectSlot* gObjectSlots = nullptr;
inline uint32_t gObjectSlotCount = 0;
}  // namespace detail

/// Base of everything a weak handle can point at: scene objects, components and data assets.
/// Each live object owns a slot in a process-wide table; the slot's generation changes when the
/// object dies, so handles to it read empty from then on.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Checks values read from a file, once they are all in (components of scenes and templates,
    /// data assets); reports each fault with `ctx.FailAt(field, reason)`, which rejects the load.
    virtual void Validate(LoadContext& /*ctx*/) {}

    [[nodiscard]] uint32_t Slot() const { return slot_; }
    [[nodiscard]] uint32_t Generation() const { return generation_; }

    /// Live object in a slot with the given generation, or nullptr once it has died.
    [[nodiscard]] static Object* Resolve(uint32_t slot, uint32_t generation) {
        if (slot == 0 || slot >= detail::gObjectSlotCount) return nullptr;
        const detail::ObjectSlot& e = detail::gObjectSlots[slot];
        return e.generation == generation ? e.object : nullptr;
    }
    /// Objects made plus objects destroyed so far in this process: a frame that changes it spawned
    /// or removed something (for telling steady frames apart in measurements).
    [[nodiscard]] static uint64_t Turnover();

private:
    uint32_t slot_;
    uint32_t generation_;
};

}  // namespace sky
