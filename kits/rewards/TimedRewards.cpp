/*
 * Tracks when each prize of the table was last claimed, in real time, and allows a new claim once
 * its wait is over. The claim times sit in a list parallel to the table's prizes and live only in
 * memory. Claim goes through IsReady and GetTimeLeft before it records the time and announces the
 * index.
 */
#include "kits/rewards/TimedRewards.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"

namespace sky::rewards {
namespace {
Ref<TimedRewards> gInstance;
}

TimedRewards* TimedRewards::Instance() { return gInstance.Get(); }

void TimedRewards::Awake() {
    gInstance = this;
    // Every prize starts ready.
    if (table) lastClaim_.assign(table->prizes.size(), -1e9);
}

void TimedRewards::OnDestroy() {
    if (gInstance == this) gInstance.Reset();
}

const Prize* TimedRewards::GetPrize(int index) const {
    if (!table || index < 0 || index >= static_cast<int>(table->prizes.size())) return nullptr;
    return &table->prizes[static_cast<size_t>(index)];
}

float TimedRewards::GetTimeLeft(int index) const {
    const Prize* p = GetPrize(index);
    // The list can be shorter than the table when the table was set after Awake; such a prize
    // counts as ready.
    if (!p || static_cast<size_t>(index) >= lastClaim_.size()) return 0;
    // Claimed at 100 s with a wait of 30, it is ready at 130: at 112 there are 18 s left, at 140
    // the -10 is cut to 0.
    const double ready = lastClaim_[static_cast<size_t>(index)] + p->waitSeconds;
    return static_cast<float>(std::max(0.0, ready - Time::RealTime()));
}

// GetTimeLeft also returns 0 for a prize that does not exist, hence the separate check.
bool TimedRewards::IsReady(int index) const { return GetPrize(index) && GetTimeLeft(index) <= 0; }

bool TimedRewards::Claim(int index) {
    if (!GetPrize(index)) {
        Log::Warning("TimedRewards: no prize {}", index);
        return false;
    }
    if (!IsReady(index)) return false;
    if (lastClaim_.size() <= static_cast<size_t>(index)) lastClaim_.resize(static_cast<size_t>(index) + 1, -1e9);
    // Recorded before the event, so a listener that claims the same prize again finds its wait
    // already running.
    lastClaim_[static_cast<size_t>(index)] = Time::RealTime();
    onPrizeClaimed.Invoke(index);
    return true;
}

SKY_REGISTER(TimedRewards, sky::Component) {
    type.Field("table", &TimedRewards::table).Op("Claim", &TimedRewards::Claim);
}

}  // namespace sky::rewards
