#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "kits/rewards/PrizeTable.h"

namespace sky::rewards {

/// Timed prizes: each prize can be claimed again once its wait (real time) has passed.
/// Claims are announced on the static `onPrizeClaimed` with the prize index.
class TimedRewards final : public Component {
public:
    Ref<PrizeTable> table;

    static inline Event<int> onPrizeClaimed;
    [[nodiscard]] static TimedRewards* Instance();

    /// Claims prize `index` when it is ready; false otherwise.
    bool Claim(int index);
    [[nodiscard]] bool IsReady(int index) const;
    /// Seconds until prize `index` is ready (0 when it is).
    [[nodiscard]] float GetTimeLeft(int index) const;
    /// The prize at `index`, or nullptr when there is none.
    [[nodiscard]] const Prize* GetPrize(int index) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<double> lastClaim_;
};

}  // namespace sky::rewards
