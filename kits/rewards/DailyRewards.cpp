/*
 * Keeps the day reached in the persistent store and maps it to an entry of the prize table. A
 * claim reads the day, makes sure it has a prize, stores the next day and then announces the
 * claimed one.
 */
#include "kits/rewards/DailyRewards.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/Store.h"

namespace sky::rewards {
namespace {
Ref<DailyRewards> gInstance;
constexpr const char* kDayKey = "DailyRewards.day";
}  // namespace

DailyRewards* DailyRewards::Instance() { return gInstance.Get(); }

void DailyRewards::Awake() { gInstance = this; }

void DailyRewards::OnDestroy() {
    // Another component may have taken the slot since; it must stay registered when this one goes.
    if (gInstance == this) gInstance.Reset();
}

int DailyRewards::GetCurrentDay() const { return std::max(1, Runtime::Get().GetStore().GetInt(kDayKey, 1)); }

const Prize* DailyRewards::GetPrize(int day) const {
    if (!table || table->dailyPrizes.empty() || day < 1) return nullptr;
    // With 7 entries, day 7 gives index 6 and day 9 gives min(8, 6) = 6. The empty check above
    // keeps size() - 1 from wrapping around.
    const size_t i = std::min(static_cast<size_t>(day - 1), table->dailyPrizes.size() - 1);
    return &table->dailyPrizes[i];
}

bool DailyRewards::ClaimToday() {
    const int day = GetCurrentDay();
    if (!GetPrize(day)) return false;
    // Stored before the event, so a listener that asks for the current day already gets the next
    // one.
    Runtime::Get().GetStore().SetInt(kDayKey, day + 1);
    onPrizeClaimed.Invoke(day);
    return true;
}

SKY_REGISTER(DailyRewards, sky::Component) {
    type.Field("table", &DailyRewards::table).Op("ClaimToday", &DailyRewards::ClaimToday);
}

}  // namespace sky::rewards
