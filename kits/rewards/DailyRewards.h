#pragma once
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "kits/rewards/PrizeTable.h"

namespace sky::rewards {

/// Daily prizes: one claim per day, days counted from 1. The day reached is kept in the
/// persistent store under "DailyRewards.day"; claims are announced on `onPrizeClaimed` with the day.
class DailyRewards final : public Component {
public:
    Ref<PrizeTable> table;

    static inline Event<int> onPrizeClaimed;
    [[nodiscard]] static DailyRewards* Instance();

    /// Claims the prize of the current day and moves on to the next day.
    bool ClaimToday();
    [[nodiscard]] int GetCurrentDay() const;
    /// The prize of `day` (1-based; days past the table repeat its last prize), or nullptr.
    [[nodiscard]] const Prize* GetPrize(int day) const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sky::rewards
