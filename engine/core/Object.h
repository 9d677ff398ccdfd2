#pragma once
#include <cstdint>
#include <string>

namespace sky {

class LoadContext;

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
    [[nodiscard]] static Object* Resolve(uint32_t slot, uint32_t generation);
    /// Objects made plus objects destroyed so far in this process: a frame that changes it spawned
    /// or removed something (for telling steady frames apart in measurements).
    [[nodiscard]] static uint64_t Turnover();

private:
    uint32_t slot_;
    uint32_t generation_;
};

}  // namespace sky
