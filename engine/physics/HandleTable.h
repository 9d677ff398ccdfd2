#pragma once
// For the physics module's sources only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsHandle.h"

namespace sky {

/// Records of one kind in slots that never move, found by handle; slots come in blocks, so records
/// made one after another sit side by side in memory, as the world walks them. A record is made when its
/// component first joins the world and kept until the component goes, so what the component had
/// in the world survives its being switched off and on. The records taking part in the world right
/// now are also listed, in the order they joined, a leaving one's place taken by the last: the order
/// the world steps them in.
template <class Record>
class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    /// Makes a default record in a free slot, not listed.
    [[nodiscard]] PhysicsHandle Create() {
        uint32_t index = 0;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = count_++;
            if (index % kBlock == 0) blocks_.push_back(std::make_unique<Slot[]>(kBlock));
        }
        Slot& slot = SlotAt(index);
        slot.used = true;
        return {index, slot.generation};
    }

    /// Unlists and drops the record; the handle and its copies find nothing from now on.
    void Destroy(PhysicsHandle handle) {
        Slot* slot = SlotOf(handle);
        if (!slot) return;
        Unlist(handle);
        slot->record = Record{};
        slot->used = false;
        if (++slot->generation == 0) slot->generation = 1;
        free_.push_back(handle.index);
    }

    /// The record of a handle, or nullptr when it is gone.
    [[nodiscard]] Record* Find(PhysicsHandle handle) {
        Slot* slot = SlotOf(handle);
        return slot ? &slot->record : nullptr;
    }
    [[nodiscard]] const Record* Find(PhysicsHandle handle) const {
        return const_cast<HandleTable&>(*this).Find(handle);
    }

    /// Puts a record at the end of the list (nothing when it is listed already).
    void List(PhysicsHandle handle) {
        Slot* slot = SlotOf(handle);
        if (!slot || slot->listed >= 0) return;
        slot->listed = static_cast<int32_t>(listed_.size());
        listed_.push_back(slot);
    }
    /// Takes a record off the list, the last one taking its place.
    void Unlist(PhysicsHandle handle) {
        Slot* slot = SlotOf(handle);
        if (!slot || slot->listed < 0) return;
        Slot* last = listed_.back();
        listed_[static_cast<size_t>(slot->listed)] = last;
        last->listed = slot->listed;
        listed_.pop_back();
        slot->listed = -1;
    }
    /// True while the record is on the list.
    [[nodiscard]] bool IsListed(PhysicsHandle handle) const {
        const Slot* slot = const_cast<HandleTable&>(*this).SlotOf(handle);
        return slot && slot->listed >= 0;
    }
    /// How many records are listed.
    [[nodiscard]] size_t ListedCount() const { return listed_.size(); }
    /// The `i`th listed record.
    [[nodiscard]] Record& Listed(size_t i) { return listed_[i]->record; }
    [[nodiscard]] const Record& Listed(size_t i) const { return listed_[i]->record; }

    /// Calls `fn` with every record, listed or not.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (uint32_t i = 0; i < count_; ++i)
            if (Slot& slot = SlotAt(i); slot.used) fn(slot.record);
    }

private:
    // A slot starts on a cache line, so the fields a record puts first are one load away.
    struct alignas(64) Slot {
        Record record;
        uint32_t generation = 1;
        int32_t listed = -1;  // place in listed_
        bool used = false;
    };

    static constexpr uint32_t kBlock = 256;

    Slot& SlotAt(uint32_t index) { return blocks_[index / kBlock][index % kBlock]; }
    Slot* SlotOf(PhysicsHandle handle) {
        if (handle.index >= count_) return nullptr;
        Slot& slot = SlotAt(handle.index);
        return slot.used && slot.generation == handle.generation ? &slot : nullptr;
    }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    uint32_t count_ = 0;  // slots made so far
    std::vector<uint32_t> free_;
    std::vector<Slot*> listed_;
};

}  // namespace sky
