#include "engine/core/Object.h"

#include <vector>

namespace sky {
namespace {

using SlotEntry = detail::ObjectSlot;

struct SlotTable {
    std::vector<SlotEntry> entries{SlotEntry{}};  // slot 0 is never used: a default handle reads empty
    std::vector<uint32_t> free;
    uint64_t turnover = 0;
};

// Never destroyed: an object may die during static destruction (a runtime held by a static made
// before the first object), after a table destroyed in turn would be gone.
SlotTable& Table() {
    static SlotTable& table = *new SlotTable;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    if (t.free.empty()) {
        slot_ = static_cast<uint32_t>(t.entries.size());
        t.entries.push_back({});
        detail::gObjectSlots = t.entries.data();
        detail::gObjectSlotCount = static_cast<uint32_t>(t.entries.size());
    } else {
        slot_ = t.free.back();
        t.free.pop_back();
    }
    t.entries[slot_].object = this;
    generation_ = t.entries[slot_].generation;
    ++t.turnover;
}

Object::~Object() {
    SlotTable& t = Table();
    SlotEntry& e = t.entries[slot_];
    e.object = nullptr;
    ++e.generation;
    t.free.push_back(slot_);
    ++t.turnover;
}

uint64_t Object::Turnover() { return Table().turnover; }

}  // namespace sky
